/*
 * Checks two results that depend on the global BattleRecord: the picture chosen for a planet and
 * the colours its temperature gives the palette. The functions take no planet as an argument, so a
 * test fills the record first and then calls. Colours are read back from both the platform palette
 * and PaletteTable, which must agree.
 */
#include "viewer/battles/planet.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/support/screen_fixtures.h"

namespace zem {
namespace {

using zemtest::ScratchRun;

struct PictureCase {
  i16 rightId;
  i16 temperature;
  i16 picture;
};

// Remainder 12 and the negative remainders here share picture 28. Without the wrap, 32767 + 1
// would leave remainder 8 and give 24.
TEST(PlanetPicture, ChosenByTruncatedRemainderOfTheWrappedSum) {
  const PictureCase cases[] = {
      {10, 3, 1},  // 13 mod 13 = 0
      {0, 1, 39},
      {0, 4, 42},
      {0, 5, 2},
      {0, 8, 24},
      {11, 0, 27},
      {0, 12, 28},
      {-1, 0, 28},    // remainder -1
      {-13, 0, 1},    // remainder 0 of a negative sum
      {100, 40, 26},  // 140 mod 13 = 10
      // 32767 + 1 wraps to -32768, remainder -8: a negative remainder, not 8.
      {32767, 1, 28},
  };
  ScratchRun run;
  for (const auto& c : cases) {
    BattleRecord.rightId = c.rightId;
    BattleRecord.planetTemperature = c.temperature;
    EXPECT_EQ(PlanetPicture(), c.picture) << "rightId " << c.rightId << " T " << c.temperature;
  }
}

struct Rgb {
  int red;
  int green;
  int blue;
  bool operator==(const Rgb&) const = default;
};

// GoogleTest prints failing values through this operator; without it a mismatch would show as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

struct ColourCase {
  i16 temperature;
  int attribute;
  Rgb colour;
};

TEST(ApplyPlanetColours, ColoursByTemperature) {
  // The reds fit a start value that, when below 50, gains T mod 10 and then T mod 13: at 81,
  // attribute 1 has 40 + 1 + 3 = 44.
  const ColourCase cases[] = {
      {50, 1, {26, 18, 20}},     {50, 2, {60, 60, 60}},
      {50, 3, {17, 34, 13}},     {50, 4, {41, 42, 50}},
      {50, 5, {19, 50, 20}},     {67, 4, {9, 0, 55}},  // pure blue start, red raised by 7 then 2
      {90, 1, {52, 40, 40}},                           // hot: 40 gains 0, then 12
      {90, 3, {50, 50, 50}},                           // 50 is not below 50
      {20, 1, {50, 40, 38}},                           // cold: 43 gains 0, then 7
      {40, 1, {44, 40, 38}},                           // 40 is still cold
      {41, 1, {18, 18, 20}},                           // 41 is temperate
      {80, 1, {17, 18, 20}},                           // 80 is temperate
      {81, 1, {44, 40, 40}},                           // 81 is hot
      {81, 5, {60, 60, 60}},                           // red already above 50: no remainder added
      {-9, 1, {25, 40, 38}},      // below 0 the remainders lower red: 43 - 9 - 9
      {-32768, 3, {33, 40, 34}},  // 49 - 8, then 41 - 8
  };
  for (const auto& c : cases) {
    ScratchRun run;
    BattleRecord.planetTemperature = c.temperature;
    ApplyPlanetColours();
    const ColourTriple& row = PaletteTable[c.attribute];
    // A row keeps blue in c2 and green in c3, hence the swapped order.
    const Rgb stored{row.c1, row.c3, row.c2};
    EXPECT_EQ(stored, c.colour) << "T " << c.temperature << " attribute " << c.attribute;
    // Red sits in the lowest byte: (26, 18, 20) packs to 26 + 4608 + 1310720 = 1315354.
    EXPECT_EQ(platform::PaletteAttribute(c.attribute),
              c.colour.red + 256 * c.colour.green + 65536 * c.colour.blue)
        << "T " << c.temperature << " attribute " << c.attribute;
  }
}

TEST(ApplyPlanetColours, TouchesOnlyAttributesAndRowsOneToFive) {
  ScratchRun run;
  // Marker values go in before the call, so a write outside 1 to 5 shows as a change.
  for (int a = 0; a < platform::kAttributeCount; ++a) platform::SetPaletteAttribute(a, 7);
  for (int row = 1; row <= 15; ++row) PaletteTable[row] = {1, 2, 3};
  BattleRecord.planetTemperature = 50;
  ApplyPlanetColours();
  for (int a : {0, 6, 10, 15}) EXPECT_EQ(platform::PaletteAttribute(a), 7) << a;
  for (int row = 6; row <= 15; ++row) EXPECT_EQ(PaletteTable[row].c2, 2) << row;
}

}  // namespace
}  // namespace zem
