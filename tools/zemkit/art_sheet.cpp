#include "tools/zemkit/art_sheet.h"

#include <algorithm>

namespace zemkit::art {

void WriteContactSheet(const std::string& path, const std::vector<IndexedImage>& pictures,
                       int columns, int scale) {
  constexpr int kCellWidth = 104 + 8;
  constexpr int kCellHeight = 92 + 8;
  const int count = static_cast<int>(pictures.size());
  const int rows = std::max(1, (count + columns - 1) / columns);
  const int width = columns * kCellWidth * scale;
  const int height = rows * kCellHeight * scale;
  std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3, 40);
  for (int k = 0; k < count; ++k) {
    const IndexedImage& picture = pictures[k];
    const int originX = (k % columns) * kCellWidth + 4;
    const int originY = (k / columns) * kCellHeight + 4;
    // The picture area is black on the screen; so is each cell.
    for (int y = 0; y < 92; ++y) {
      for (int x = 0; x < 104; ++x) {
        std::array<uint8_t, 3> colour = {0, 0, 0};
        if (x < picture.width && y < picture.height) {
          const uint8_t index = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
          if (index < picture.palette.size()) colour = picture.palette[index];
        }
        for (int sy = 0; sy < scale; ++sy) {
          for (int sx = 0; sx < scale; ++sx) {
            const std::size_t at = (static_cast<std::size_t>((originY + y) * scale + sy) * width +
                                    (originX + x) * scale + sx) *
                                   3;
            rgb[at] = colour[0];
            rgb[at + 1] = colour[1];
            rgb[at + 2] = colour[2];
          }
        }
      }
    }
  }
  WriteRgbPng(path, width, height, rgb);
}

}  // namespace zemkit::art
