#include "viewer/presentation/number_text.h"

#include <cstdint>

namespace zem {
namespace {

// The sign place and the digits into `out` (at least 12 characters), then `tail` blanks; returns
// the length. The status panels write these in every combat step, so no temporary is made.
std::size_t Compose(i32 value, char* out, int tail) {
  const int64_t wide = value;
  uint64_t magnitude = static_cast<uint64_t>(wide < 0 ? -wide : wide);
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::size_t length = 0;
  out[length++] = wide < 0 ? '-' : ' ';
  while (count > 0) out[length++] = digits[--count];
  for (int k = 0; k < tail; ++k) out[length++] = ' ';
  return length;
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
