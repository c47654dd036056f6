// The five colours of a planet, from its temperature: three ramps, cold (at most 40), temperate
// (41 to 80) and hot (above 80), with red raised by the temperature's remainders while it is
// below 50. A pure rule, so the data kit can preview planets in the colours the viewer gives
// them.
#pragma once

#include <algorithm>
#include <array>

#include "viewer/core/state.h"

namespace zem {

// Rows 1..5 (row 0 unused) in column order red, blue, green. Remainders take the sign of the
// temperature, so below 0 they pull red down; every component is kept within 0..63.
constexpr std::array<ColourTriple, 6> PlanetColours(int t) {
  std::array<ColourTriple, 6> rows{};
  for (int i = 1; i <= 5; ++i) {
    int r = 0;
    int b = 0;
    int g = 0;
    if (t > 80) {
      r = b = g = 5 * i + 35;
    } else if (t > 40) {
      r = 5 * i + 10;
      b = r + 5 * i;
      g = r + 3 * i;
      if (i == 3 || i == 5) {
        b = b / 3;
        r = r / 4;
      }
      if (i == 4 && t % 3 == 1) {
        r = 0;
        b = 55;
        g = 0;
      }
      if (i == 2) r = b = g = 60;
    } else {
      r = 3 * i + 40;
      b = r - 5 * i;
      g = r - 3 * i;
    }
    if (r < 50) r += t % 10;
    if (r < 50) r += t % 13;
    rows[i] = {static_cast<i16>(std::clamp(r, 0, 63)), static_cast<i16>(std::clamp(b, 0, 63)),
               static_cast<i16>(std::clamp(g, 0, 63))};
  }
  return rows;
}

}  // namespace zem
