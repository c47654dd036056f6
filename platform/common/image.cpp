// Putting an image in the planar layout: width, height, then per row four plane rows.
#include <algorithm>
#include <cstdint>

#include "platform/common/framebuffer.h"
#include "platform/common/pacing.h"

namespace platform {

Failure PutImage(int x, int y, const uint16_t* words, std::size_t wordCount) {
  if (words == nullptr || wordCount < 2) return Failure::kIllegalFunctionCall;
  const int width = static_cast<int16_t>(words[0]);
  const int height = static_cast<int16_t>(words[1]);
  if (width <= 0 || height <= 0) return Failure::kIllegalFunctionCall;
  if (x < 0 || y < 0 || x > kScreenWidth - width || y > kScreenHeight - height) {
    return Failure::kIllegalFunctionCall;
  }
  const std::size_t planeBytes = static_cast<std::size_t>(width + 7) / 8;
  const std::size_t rowBytes = 4 * planeBytes;
  if (static_cast<std::size_t>(height) * rowBytes > (wordCount - 2) * 2) {
    return Failure::kIllegalFunctionCall;
  }
  if (!internal::pixelsKept) {
    pacing::ChargeDrawing(pacing::Work::kImage, 0);
    return Failure::kNone;
  }
  // Byte k of the image rows is the low byte of word 2 + k/2 when k is even, else the high byte.
  const auto byteAt = [words](std::size_t k) {
    const uint16_t word = words[2 + k / 2];
    return static_cast<uint8_t>(k % 2 == 0 ? word & 0xFF : word >> 8);
  };
  internal::ForgetCells(x, y, x + width - 1, y + height - 1);
  const bool phosphor = internal::phosphorKept;
  for (int row = 0; row < height; ++row) {
    const std::size_t rowStart = static_cast<std::size_t>(row) * rowBytes;
    uint8_t* pixels = internal::screen.pixels + (y + row) * kScreenWidth + x;
    const int rowIndex = (y + row) * kScreenWidth + x;
    // Eight pixels from each byte of the four planes, the leftmost from the top bit.
    for (std::size_t byte = 0; byte < planeBytes; ++byte) {
      const uint8_t planes[4] = {byteAt(rowStart + byte), byteAt(rowStart + planeBytes + byte),
                                 byteAt(rowStart + 2 * planeBytes + byte),
                                 byteAt(rowStart + 3 * planeBytes + byte)};
      const int first = static_cast<int>(byte) * 8;
      const int last = std::min(width, first + 8);
      for (int column = first; column < last; ++column) {
        const int bit = 7 - (column - first);
        const auto attribute =
            static_cast<uint8_t>(((planes[0] >> bit) & 1) | (((planes[1] >> bit) & 1) << 1) |
                                 (((planes[2] >> bit) & 1) << 2) | (((planes[3] >> bit) & 1) << 3));
        if (phosphor && attribute == 0) internal::Darken(rowIndex + column);
        pixels[column] = attribute;
      }
    }
  }
  pacing::ChargeDrawing(pacing::Work::kImage, static_cast<int64_t>(width) * height);
  return Failure::kNone;
}

}  // namespace platform
