// Hit resolution: shield, hull, crew, a planet's beams, and the picture's colours.
#include "viewer/combat/hits.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/combat/combat_fixture.h"
#include "viewer/core/state.h"

namespace {

using zem::BattleRecord;
using zem::i16;
using zem::Side;

// Checks zem::ApplyHit by loading one side of the global BattleRecord, striking it once and
// reading the changed figures back. In the worked numbers a blow costs the shield 80 x damage /
// (mass + 1) + 1, and it reaches hull and crew when the shield was already 0 or falls below 0. Hit
// runs this for either side from a Target and a Blow, while the planet tests fill the record
// themselves. The headless platform's tone log and palette show the alarm and the flash; both
// outlive a single blow, so the tests reset them between blows.
class Hits : public ::testing::Test {
 protected:
  void SetUp() override { combattest::StartRun(); }
};

// The struck side before the blow. Mass enters the formulas as mass + 1, so 149 divides by 150.
struct Target {
  i16 mass, shield, hull, crew;
};
struct Blow {
  i16 damage, crewKill;
};
struct After {
  i16 shield, hull, crew;
  bool alarm = false;  // the 25 low notes of a hit on a down shield were played
};

// Counts tones strictly between 0 and 200 Hz and wants exactly 25, so the log must hold the sounds
// of one blow only.
bool AlarmPlayed() {
  int low = 0;
  for (const auto& tone : platform::headless::Tones()) {
    low += tone.frequencyHz > 0 && tone.frequencyHz < 200;
  }
  return low == 25;
}

// Loads the target into the given side of a two-ship record (or a planet) and hits it.
After Hit(Side side, Target t, Blow b, i16 isPlanet = 0) {
  // The whole record is replaced, so nothing from an earlier case carries over and the side not
  // under test stays quiet.
  BattleRecord = combattest::QuietShips();
  BattleRecord.isPlanet = isPlanet;
  const bool right = side == Side::kRight;
  (right ? BattleRecord.rightMass : BattleRecord.leftMass) = t.mass;
  (right ? BattleRecord.rightShield : BattleRecord.leftShield) = t.shield;
  (right ? BattleRecord.rightDamage : BattleRecord.leftDamage) = t.hull;
  (right ? BattleRecord.rightCrew : BattleRecord.leftCrew) = t.crew;
  // The tone log accumulates; without this a second alarm would bring the count to 50 and
  // AlarmPlayed would deny it.
  platform::headless::ClearTones();
  zem::ApplyHit(side, b.damage, b.crewKill);
  if (right) {
    return {BattleRecord.rightShield, BattleRecord.rightDamage, BattleRecord.rightCrew,
            AlarmPlayed()};
  }
  return {BattleRecord.leftShield, BattleRecord.leftDamage, BattleRecord.leftCrew, AlarmPlayed()};
}

TEST_F(Hits, WorkedExamples) {
  struct Case {
    const char* what;
    Target target;
    Blow blow;
    After after;
    // The expected alarm stands here; the alarm member inside the expected After keeps its default
    // and is not compared.
    bool alarm;
  };
  // The breaking torpedo traced: 30 x 80 / 150 + 1 = 17 takes the shield from 10 to -7, stored as
  // 0. The hull gains 7 x 80 / 150 + 1 = 4.73, so 12 becomes 17, and the crew loses 20 x 80 / 150
  // = 10.67, so 200 becomes 189.
  const Case cases[] = {
      {"shield holds the torpedo", {149, 40, 12, 200}, {30, 20}, {23, 12, 200}, false},
      {"torpedo breaks the shield", {149, 10, 12, 200}, {30, 20}, {0, 17, 189}, true},
      {"torpedo on a down shield", {149, 0, 17, 189}, {30, 20}, {0, 27, 178}, true},
      {"fighter on shield 5", {199, 5, 10, 50}, {2, 2}, {3, 10, 50}, false},
      {"fighter on shield 3", {199, 3, 10, 50}, {2, 2}, {1, 10, 50}, false},
      {"fighter takes the last point", {199, 1, 10, 50}, {2, 2}, {0, 11, 49}, true},
      {"48.5 goes to even", {159, 50, 0, 9}, {1, 0}, {48, 0, 9}, false},
      {"49.5 goes to even", {159, 51, 0, 9}, {1, 0}, {50, 0, 9}, false},
      {"an empty blow costs one point", {99, 10, 5, 7}, {0, 0}, {9, 5, 7}, false},
      {"an empty blow on a down shield", {99, 0, 5, 7}, {0, 0}, {0, 7, 7}, true},  // 5 + 0.8 + 1
      {"a shield of 1 lands on 0 without crew loss", {149, 1, 5, 7}, {0, 30}, {0, 5, 7}, false},
      {"then the shield counts as down", {149, 0, 5, 7}, {0, 30}, {0, 7, 0}, true},
      {"crew clamped at 0", {149, 0, 0, 3}, {0, 10}, {0, 2, 0}, true},  // 3 - 5.33 = -2.33
  };
  for (const Case& c : cases) {
    for (Side side : {Side::kLeft, Side::kRight}) {
      const After a = Hit(side, c.target, c.blow);
      EXPECT_EQ(a.shield, c.after.shield) << c.what;
      EXPECT_EQ(a.hull, c.after.hull) << c.what;
      EXPECT_EQ(a.crew, c.after.crew) << c.what;
      EXPECT_EQ(a.alarm, c.alarm) << c.what;
    }
  }
}

TEST_F(Hits, APlanetLosesBeamsNotCrew) {
  struct Case {
    const char* what;
    Target target;
    i16 damage;
    i16 beamTypeBefore, beamTypeAfter, hullAfter;
  };
  // A blow of 20 on mass 99 costs 17, so a down shield goes to -17 and the hull gains 13.6 + 1: 24
  // becomes 39. The held blow leaves the shield at 33 and touches neither hull nor beams.
  const Case cases[] = {
      {"worked example", {99, 0, 24, 30}, 20, 9, 7, 39},
      {"the cap never raises the type", {99, 0, 24, 30}, 20, 5, 5, 39},
      {"a blow of 1 leaves the type", {99, 0, 24, 30}, 1, 9, 9, 27},  // s = -2: 24 + 1.6 + 1
      {"a held blow leaves the type", {99, 50, 24, 30}, 20, 9, 9, 24},
      {"past 100 the cap is below 0", {99, 0, 100, 30}, 20, 3, -1, 115},
      {"a type of 0 stays", {99, 0, 100, 30}, 20, 0, 0, 115},
  };
  for (const Case& c : cases) {
    BattleRecord = combattest::QuietPlanet();
    BattleRecord.rightMass = c.target.mass;
    BattleRecord.rightShield = c.target.shield;
    BattleRecord.rightDamage = c.target.hull;
    BattleRecord.rightCrew = c.target.crew;
    BattleRecord.rightBeamType = c.beamTypeBefore;
    platform::headless::ClearTones();
    // The crew kill of 50 exceeds the crew of 30, so a planet treated like a ship would end with 0
    // whenever the blow gets through.
    zem::ApplyHit(Side::kRight, c.damage, 50);
    EXPECT_EQ(AlarmPlayed(), c.target.shield == 0) << c.what;
    EXPECT_EQ(BattleRecord.rightBeamType, c.beamTypeAfter) << c.what;
    EXPECT_EQ(BattleRecord.rightDamage, c.hullAfter) << c.what;
    EXPECT_EQ(BattleRecord.rightCrew, 30) << c.what;
  }
}

// Neither a ship nor a planet: the crew is spared (the crew rule reads "not 0"), the beam cap is
// not applied (it reads "is 1").
TEST_F(Hits, IsPlanetSevenSparesTheCrewAndKeepsTheBeams) {
  BattleRecord = combattest::QuietShips();
  BattleRecord.isPlanet = 7;
  BattleRecord.rightBeamType = 9;
  BattleRecord.rightDamage = 50;
  // The right ship has mass 79, a divisor of 80: the shield goes to -(40 + 1), and the hull gains
  // those 41 plus 1.
  zem::ApplyHit(Side::kRight, 40, 40);
  EXPECT_EQ(BattleRecord.rightCrew, 100);
  EXPECT_EQ(BattleRecord.rightBeamType, 9);
  EXPECT_EQ(BattleRecord.rightDamage, 50 + 41 + 1);
  // The left ship's crew is never spared.
  zem::ApplyHit(Side::kLeft, 40, 40);
  EXPECT_EQ(BattleRecord.leftCrew, 60);
}

TEST_F(Hits, MassMinusOneCountsAsDivisorOneAndFiguresSaturate) {
  // With divisor 1 each point counts 80 times, so -31 on the shield adds 31 x 80 + 1 = 2481 to the
  // hull. The last two cases differ only in the starting shield: at 100 the crew stays 100, at 0
  // the blow reaches the crew and its negative kill raises the figure to the limit.
  const struct Case {
    const char* what;
    Target target;
    Blow blow;
    After after;
  } cases[] = {
      {"mass -1", {-1, 50, 0, 100}, {1, 1}, {0, 2481, 20}},  // 50 - 80 - 1 = -31
      {"huge blow", {0, 0, 0, 100}, {32767, 32767}, {0, 32767, 0}},
      {"huge negative blow", {0, 100, 0, 100}, {-32768, -32768}, {32767, 0, 100}},
      {"negative blow on a down shield", {0, 0, 0, 100}, {-32768, -32768}, {32767, 0, 32767}},
  };
  for (const Case& c : cases) {
    const After a = Hit(Side::kLeft, c.target, c.blow);
    EXPECT_EQ(a.shield, c.after.shield) << c.what;
    EXPECT_EQ(a.hull, c.after.hull) << c.what;
    EXPECT_EQ(a.crew, c.after.crew) << c.what;
  }
}

// The flash of one side touches only its five attributes, and the colours come back from the
// side's own table.
TEST_F(Hits, ColoursComeBackFromTheSidesTable) {
  // The two tables get different values in every row, so colours restored from the wrong one
  // cannot match. The columns weigh 1, 65536 and 256 in that order: row 3 of PaletteTable gives 3
  // + 65536 x 6.
  for (int row = 1; row <= 5; ++row) {
    zem::PaletteTable[row] = {static_cast<i16>(row), static_cast<i16>(2 * row), 0};
    zem::SavedPalette[row] = {0, static_cast<i16>(row), static_cast<i16>(3 * row)};
  }
  for (int a = 0; a < 16; ++a) platform::SetPaletteAttribute(a, 7000 + a);

  // The right side's blow is held by the shield and the left side's goes through, so the colours
  // must return on both paths.
  Hit(Side::kRight, {79, 50, 0, 10}, {5, 5});
  for (int a = 1; a <= 5; ++a) {
    EXPECT_EQ(platform::PaletteAttribute(a), a + 65536 * 2 * a) << a;
  }
  // The marks of 7000 and up show whether a flash wrote to an attribute outside its side's five.
  for (int a = 6; a < 16; ++a) EXPECT_EQ(platform::PaletteAttribute(a), 7000 + a) << a;
  for (int a = 0; a < 16; ++a) platform::SetPaletteAttribute(a, 7000 + a);
  Hit(Side::kLeft, {79, 0, 0, 10}, {5, 5});
  for (int a = 6; a <= 10; ++a) {
    EXPECT_EQ(platform::PaletteAttribute(a), 256 * 3 * (a - 5) + 65536 * (a - 5)) << a;
  }
  for (int a : {0, 1, 2, 3, 4, 5, 11, 12, 13, 14, 15}) {
    EXPECT_EQ(platform::PaletteAttribute(a), 7000 + a) << a;
  }
}

}  // namespace
