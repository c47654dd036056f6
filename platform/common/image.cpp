// Putting an image in the planar layout: width, height, then per row four plane rows.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/common/framebuffer.h"
#include "platform/common/pacing.h"

namespace platform {
namespace {

// Each bit of a plane byte as a pixel byte of 0 or 1, the top bit in the first (leftmost) byte.
constexpr std::array<uint64_t, 256> PlaneBits() {
  std::array<uint64_t, 256> bits{};
  for (int b = 0; b < 256; ++b) {
    for (int x = 0; x < 8; ++x) {
      if ((b >> (7 - x)) & 1) bits[b] |= uint64_t{1} << (8 * x);
    }
  }
  return bits;
}
constexpr std::array<uint64_t, 256> kPlaneBits = PlaneBits();
static_assert(std::endian::native == std::endian::little, "pixel x is byte x of a word");

}  // namespace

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
  const bool phosphor = internal::phosphorKept;
  for (int row = 0; row < height; ++row) {
    const std::size_t rowStart = static_cast<std::size_t>(row) * rowBytes;
    uint8_t* pixels = internal::screen.pixels + (y + row) * kScreenWidth + x;
    const int rowIndex = (y + row) * kScreenWidth + x;
    // Eight pixels from each byte of the four planes, the leftmost from the top bit: each plane
    // byte spread over eight pixel bytes gives that plane's bit of all eight at once.
    for (std::size_t byte = 0; byte < planeBytes; ++byte) {
      const uint64_t eight = kPlaneBits[byteAt(rowStart + byte)] |
                             kPlaneBits[byteAt(rowStart + planeBytes + byte)] << 1 |
                             kPlaneBits[byteAt(rowStart + 2 * planeBytes + byte)] << 2 |
                             kPlaneBits[byteAt(rowStart + 3 * planeBytes + byte)] << 3;
      const int first = static_cast<int>(byte) * 8;
      const int count = std::min(width - first, 8);
      if (phosphor) {
        for (int k = 0; k < count; ++k) {
          if (((eight >> (8 * k)) & 0xFF) == 0) internal::Darken(rowIndex + first + k);
        }
      }
      if (count == 8) {
        std::memcpy(pixels + first, &eight, 8);
      } else {
        for (int k = 0; k < count; ++k) pixels[first + k] = static_cast<uint8_t>(eight >> (8 * k));
      }
    }
  }
  pacing::ChargeDrawing(pacing::Work::kImage, static_cast<int64_t>(width) * height);
  return Failure::kNone;
}

}  // namespace platform
