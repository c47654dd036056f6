// Putting an image in the planar layout: width, height, then per row four plane rows.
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
  for (int row = 0; row < height; ++row) {
    const std::size_t rowStart = static_cast<std::size_t>(row) * rowBytes;
    for (int column = 0; column < width; ++column) {
      const std::size_t byte = static_cast<std::size_t>(column) / 8;
      const int bit = 7 - column % 8;
      uint8_t attribute = 0;
      for (std::size_t plane = 0; plane < 4; ++plane) {
        const uint8_t planeByte = byteAt(rowStart + plane * planeBytes + byte);
        attribute |= static_cast<uint8_t>(((planeByte >> bit) & 1) << plane);
      }
      internal::StorePixel(x + column, y + row, attribute);
    }
  }
  pacing::ChargeDrawing(pacing::Work::kImage, static_cast<int64_t>(width) * height);
  return Failure::kNone;
}

}  // namespace platform
