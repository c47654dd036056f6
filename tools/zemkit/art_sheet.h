// A contact sheet of pictures, to look at them together: each picture in its own colours on a
// dark grey ground, enlarged by a whole factor.
#pragma once

#include <string>
#include <vector>

#include "tools/zemkit/png_io.h"

namespace zemkit::art {

void WriteContactSheet(const std::string& path, const std::vector<IndexedImage>& pictures,
                       int columns, int scale);

}  // namespace zemkit::art
