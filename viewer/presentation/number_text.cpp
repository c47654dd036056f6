#include "viewer/presentation/number_text.h"

#include <cstdint>
#include <cstring>

namespace zem {
namespace {

// The sign place and the digits into `out` (at least 12 characters), then `tail` blanks; returns
// the length. The status panels write these in every combat step, so no temporary is made.
std::size_t Compose(i32 value, char* out, int tail) {
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  // The digits are written from the last one backwards, then copied after the sign place.
  char digits[10];
  char* first = digits + sizeof digits;
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const auto count = static_cast<std::size_t>(digits + sizeof digits - first);
  out[0] = value < 0 ? '-' : ' ';
  std::memcpy(out + 1, first, count);
  std::memset(out + 1 + count, ' ', static_cast<std::size_t>(tail));
  return 1 + count + static_cast<std::size_t>(tail);
}

}  // namespace

std::string FormatNumberBare(i32 value) {
  char text[16];
  return std::string(text, Compose(value, text, 0));
}

std::string FormatNumber(i32 value) {
  char text[16];
  return std::string(text, Compose(value, text, 1));
}

}  // namespace zem
