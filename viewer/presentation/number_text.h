#pragma once

#include <cstddef>
#include <string>

#include "viewer/core/state.h"

namespace zem {

// A number as the text cells show it: a sign place (a blank, or "-"), the decimal digits, and
// one trailing blank. FormatNumber(3) is " 3 ", FormatNumber(-12) is "-12 ".
std::string FormatNumber(i32 value);

// The longest text FormatNumberInto writes: the sign place, ten digits and the trailing blank.
constexpr std::size_t kLongestNumberText = 12;
// FormatNumber's text into `out` (at least kLongestNumberText characters), with the trailing
// blank when `trailingBlank` (the range line's number has none); returns its length. The status
// panels write their figures in every step and keep the text they made, so this makes no temporary.
std::size_t FormatNumberInto(i32 value, bool trailingBlank, char* out);

}  // namespace zem
