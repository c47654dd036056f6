// A contact sheet of pictures, to look at them together: each picture in its own colours on a
// dark grey ground, enlarged by a whole factor, with its label (its number in RESOURCE.PLN, the
// number a battle's picture field names) written under it.
#pragma once

#include <string>
#include <vector>

#include "tools/zemkit/png_io.h"

namespace zemkit::art {

struct SheetPicture {
  IndexedImage image;  // an empty image leaves its cell blank
  std::string label;   // up to 13 characters show
};

void WriteContactSheet(const std::string& path, const std::vector<SheetPicture>& pictures,
                       int columns, int scale);

}  // namespace zemkit::art
