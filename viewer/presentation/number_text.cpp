#include "viewer/presentation/number_text.h"

#include <cstdint>

namespace zem {
namespace {

// The sign place and the digits into `out` (at least 11 + tail characters), then `tail` blanks;
// returns the length.
std::size_t Compose(i32 value, char* out, int tail) {
  const uint32_t magnitude =
      value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  // The digits go straight to their places, the last one first.
  int count = 1;
  for (uint32_t power = 10; count < 10 && magnitude >= power; power *= 10) ++count;
  out[0] = value < 0 ? '-' : ' ';
  uint32_t rest = magnitude;
  for (int k = count; k >= 1; --k) {
    out[k] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  for (int k = 0; k < tail; ++k) out[1 + count + k] = ' ';
  return static_cast<std::size_t>(1 + count + tail);
}

}  // namespace

std::size_t FormatNumberInto(i32 value, bool trailingBlank, char* out) {
  return Compose(value, out, trailingBlank ? 1 : 0);
}

std::string FormatNumber(i32 value) {
  char text[16];
  return std::string(text, Compose(value, text, 1));
}

}  // namespace zem
