#pragma once

#include <string>

#include "viewer/core/state.h"

namespace zem {

// A number as the text cells show it: a sign place (a blank, or "-"), the decimal digits, and
// one trailing blank. FormatNumber(3) is " 3 ", FormatNumber(-12) is "-12 ".
std::string FormatNumber(i32 value);
// The same without the trailing blank (the range line's number).
std::string FormatNumberBare(i32 value);

}  // namespace zem
