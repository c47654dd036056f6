// The colours the viewer starts with: rows 1..15 in column order red, blue, green. Rows 1 to 5
// are black; pictures load their own colours there.
// The data kit reads the same table for its previews of how pictures show on the screen.
#pragma once

#include <array>

#include "viewer/core/state.h"

namespace zem {

inline constexpr std::array<ColourTriple, 16> kBuiltInPalette{{
    {0, 0, 0},     // unused: attribute 0 is never set
    {0, 0, 0},     // 1
    {0, 0, 0},     // 2
    {0, 0, 0},     // 3
    {0, 0, 0},     // 4
    {0, 0, 0},     // 5
    {37, 3, 18},   // 6 brown
    {42, 42, 42},  // 7 light grey
    {20, 22, 19},  // 8 dark grey
    {0, 62, 0},    // 9 blue
    {12, 12, 55},  // 10 green
    {17, 17, 17},  // 11 darker grey (shown green: start-up sets it to row 10's colour)
    {58, 0, 0},    // 12 red
    {11, 11, 11},  // 13 near black
    {60, 0, 59},   // 14 yellow
    {57, 57, 57},  // 15 white
}};

}  // namespace zem
