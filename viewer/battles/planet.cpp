#include "viewer/battles/planet.h"

#include <algorithm>
#include <array>

#include "platform/platform.h"

namespace zem {
namespace {

// Picture of each remainder 0..12 of (rightId + temperature) / 13.
constexpr std::array<i16, 13> kPlanetPictures{1, 39, 40, 41, 42, 2, 3, 4, 24, 25, 26, 27, 28};
constexpr i16 kNegativeRemainderPicture = 28;

i16 Component(int value) {
  return static_cast<i16>(std::clamp(value, 0, 63));
}

}  // namespace

i16 PlanetPicture() {
  const i16 sum = static_cast<i16>(BattleRecord.rightId + BattleRecord.planetTemperature);
  const int m = sum % 13;  // truncating: the remainder has the sign of the sum
  if (m < 0) return kNegativeRemainderPicture;
  return kPlanetPictures[m];
}

void ApplyPlanetColours() {
  const int t = BattleRecord.planetTemperature;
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
    // Remainders take the sign of the temperature; below 0 they pull red down.
    if (r < 50) r += t % 10;
    if (r < 50) r += t % 13;

    ColourTriple& row = PaletteTable[i];
    row.c1 = Component(r);
    row.c2 = Component(b);
    row.c3 = Component(g);
    platform::SetPaletteAttribute(i, ColourValue(row));
  }
}

}  // namespace zem
