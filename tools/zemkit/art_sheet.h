// A contact sheet of pictures, to look at them together: each picture in its own colours on a
// dark grey ground, enlarged by a whole factor, with its label (its number in RESOURCE.PLN, the
// number a battle's picture field names) written under it.
#pragma once

#include <string>
#include <vector>

#include "tools/zemkit/art_settings.h"
#include "tools/zemkit/png_io.h"

namespace zemkit::art {

struct SheetPicture {
  IndexedImage image;  // an empty image leaves its cell blank
  std::string label;   // up to 13 characters show
};

// The demo's sheet of nine columns: the pictures of `orders` (drawn as `images`) by number,
// each labelled "#N kind", then each planet in the cold, temperate and hot planet colours.
std::vector<SheetPicture> SheetPictures(const std::vector<PictureOrder>& orders,
                                        const std::vector<IndexedImage>& images);
constexpr int kSheetColumns = 9;

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // row major, three bytes a pixel
};

// Cells of 112 by 116 pixels (times `scale`): the picture area from (4, 4), its label from
// (4, 98) in the text cells' 8x16 characters.
RgbImage DrawContactSheet(const std::vector<SheetPicture>& pictures, int columns, int scale);
void WriteContactSheet(const std::string& path, const std::vector<SheetPicture>& pictures,
                       int columns, int scale);

}  // namespace zemkit::art
