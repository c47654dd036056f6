// Indexed (palette) PNG files: the pictures' source and extracted form.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zemkit {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;                  // palette indices, row major
  std::vector<std::array<uint8_t, 3>> palette;  // red, green, blue, 8 bits each
};

// Reads an indexed PNG. Anything else (a colour or grey image, a broken file, an image larger
// than maxWidth x maxHeight) is a KitError naming `source`.
IndexedImage DecodeIndexedPng(const uint8_t* data, std::size_t size, const std::string& source,
                              int maxWidth, int maxHeight);
IndexedImage ReadIndexedPng(const std::string& path, int maxWidth, int maxHeight);

// Writes an indexed PNG of 4 bits a pixel when every index is below 16, else 8.
void WriteIndexedPng(const std::string& path, const IndexedImage& image);

// Writes an 8-bit RGB PNG of width x height from rgb (3 bytes a pixel, row major).
void WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace zemkit
