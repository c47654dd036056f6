#include "viewer/presentation/number_text.h"

namespace zem {

std::string FormatNumberBare(i32 value) {
  const int64_t wide = value;
  std::string digits = std::to_string(wide < 0 ? -wide : wide);
  return (wide < 0 ? "-" : " ") + digits;
}

std::string FormatNumber(i32 value) {
  return FormatNumberBare(value) + " ";
}

}  // namespace zem
