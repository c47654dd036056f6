#include "viewer/battles/planet.h"

#include <array>

#include "platform/platform.h"
#include "viewer/battles/planet_colours.h"

namespace zem {
namespace {

// Picture of each remainder 0..12 of (rightId + temperature) / 13.
constexpr std::array<i16, 13> kPlanetPictures{1, 39, 40, 41, 42, 2, 3, 4, 24, 25, 26, 27, 28};
constexpr i16 kNegativeRemainderPicture = 28;

}  // namespace

i16 PlanetPicture() {
  const i16 sum = static_cast<i16>(BattleRecord.rightId + BattleRecord.planetTemperature);
  const int m = sum % 13;  // truncating: the remainder has the sign of the sum
  if (m < 0) return kNegativeRemainderPicture;
  return kPlanetPictures[m];
}

void ApplyPlanetColours() {
  const std::array<ColourTriple, 6> rows = PlanetColours(BattleRecord.planetTemperature);
  for (int i = 1; i <= 5; ++i) {
    PaletteTable[i] = rows[i];
    platform::SetPaletteAttribute(i, ColourValue(rows[i]));
  }
}

}  // namespace zem
