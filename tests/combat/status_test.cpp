// The range line, the panel figures and the markers on the strip.
#include "viewer/combat/status.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "tests/combat/combat_fixture.h"
#include "tests/support/screen_fixtures.h"
#include "viewer/core/state.h"

namespace {

using zem::BattleRecord;
using zem::i16;

// Each test edits the shared BattleRecord and ship positions, calls zem::UpdateStatus, then reads
// text cells, colours or pixels back from the platform screen. These are globals, so SetUp assigns
// them again before every test, with the ships starting 580 apart.
class Status : public ::testing::Test {
 protected:
  void SetUp() override {
    combattest::StartRun();
    BattleRecord = combattest::QuietShips();
    zem::leftX = 30;
    zem::rightX = 610;
  }
};

TEST_F(Status, RangeLineReadsInHundredsOfMetres) {
  // The figure is rightX - leftX times 100: 610 - 30 = 580 reads as 58000.
  zem::UpdateStatus();
  EXPECT_EQ(zem::distance, 580);
  EXPECT_EQ(zemtest::CellText(12, 33, 22), "[ 58000 meters ]      ");
  EXPECT_EQ(zemtest::CellColour(12, 33), 12);
  // One character shorter at rest: its trailing blanks cover the end of the longer line.
  zem::leftX = 305;
  zem::rightX = 335;
  zem::UpdateStatus();
  EXPECT_EQ(zemtest::CellText(12, 33, 21), "[ 3000 meters ]      ");
  // The range line's colour 12 must not stay behind as the current text colour.
  EXPECT_EQ(platform::TextColour(), 11);
  BattleRecord.isPlanet = 1;
  zem::rightX = 570;
  zem::leftX = 30;
  zem::UpdateStatus();
  EXPECT_EQ(zemtest::CellText(12, 33, 16), "[ 54000 meters ]");
}

TEST_F(Status, FiguresCarryTheirTailsAndClearWhatWasThere) {
  BattleRecord.leftShield = 100;
  BattleRecord.rightShield = -5;
  BattleRecord.leftDamage = 7;
  BattleRecord.rightDamage = 12345;
  BattleRecord.leftCrew = 3;
  BattleRecord.rightCrew = 250;
  // Ammunition shows for a side with launchers or with bays; one side gets each, and an ammo of 0
  // is still printed.
  BattleRecord.leftLauncherCount = 1;
  BattleRecord.leftAmmo = 12;
  BattleRecord.rightBayCount = 2;
  BattleRecord.rightAmmo = 0;
  zem::UpdateStatus();
  // A figure starts with a sign cell, blank or minus, so 100 has its first digit in column 28.
  // Shield and crew end in four blanks, ammo in three, damage in " %" and three.
  EXPECT_EQ(zemtest::CellText(17, 27, 8), " 100    ");
  EXPECT_EQ(zemtest::CellText(17, 66, 6), "-5    ");
  EXPECT_EQ(zemtest::CellText(18, 27, 7), " 7 %   ");
  EXPECT_EQ(zemtest::CellText(18, 66, 11), " 12345 %   ");
  EXPECT_EQ(zemtest::CellText(19, 27, 6), " 3    ");
  EXPECT_EQ(zemtest::CellText(19, 66, 8), " 250    ");
  EXPECT_EQ(zemtest::CellText(20, 27, 6), " 12   ");
  EXPECT_EQ(zemtest::CellText(20, 66, 5), " 0   ");
  EXPECT_EQ(zemtest::CellColour(17, 28), 11);
  // The shorter " 99" ends one column earlier, and its trailing blanks must cover the last digit
  // of 100.
  BattleRecord.leftShield = 99;
  BattleRecord.rightDamage = 9;
  zem::UpdateStatus();
  EXPECT_EQ(zemtest::CellText(17, 27, 8), " 99     ");
  EXPECT_EQ(zemtest::CellText(18, 66, 7), " 9 %   ");
}

// The panels keep the text each figure was last made into; what shows is still the value of the
// moment, after the value comes back to an earlier one and after the panel is drawn over.
TEST_F(Status, FiguresShowTheirValueAfterItComesBackAndAfterThePanelIsDrawnOver) {
  BattleRecord.leftShield = 100;
  zem::UpdateStatus();
  BattleRecord.leftShield = 99;
  zem::UpdateStatus();
  BattleRecord.leftShield = 100;
  zem::UpdateStatus();
  EXPECT_EQ(zemtest::CellText(17, 27, 8), " 100    ");
  zem::leftX = 305;
  zem::rightX = 335;
  zem::UpdateStatus();
  // The box wipes the text rows from y 176 down while the values stay the same, so the next update
  // must write them again and not skip them as unchanged.
  platform::FilledBox(0, 176, 639, 335, 0);
  zem::UpdateStatus();
  EXPECT_EQ(zemtest::CellText(17, 27, 8), " 100    ");
  EXPECT_EQ(zemtest::CellText(12, 33, 21), "[ 3000 meters ]      ");
}

TEST_F(Status, FiguresThatAreNotShown) {
  // A planet has no crew figure on the right, so 77 must leave its cells blank.
  BattleRecord.isPlanet = 1;
  BattleRecord.rightCrew = 77;
  BattleRecord.leftAmmo = 5;  // neither launchers nor bays
  BattleRecord.rightAmmo = 6;
  zem::UpdateStatus();
  EXPECT_EQ(zemtest::CellText(19, 66, 5), "     ");
  EXPECT_EQ(zemtest::CellText(20, 27, 5), "     ");
  EXPECT_EQ(zemtest::CellText(20, 66, 5), "     ");
}

TEST_F(Status, ShipsAreDrawnWhileTheySurvive) {
  // The limit depends on the owner: a ship of owner 1 is gone at damage 100, one of owner 2 only
  // at 150.
  struct Case {
    i16 damage, owner;
    bool drawn;
  };
  const Case cases[] = {
      {99, 1, true}, {100, 1, false}, {120, 2, true}, {149, 2, true}, {150, 2, false}};
  for (const Case& c : cases) {
    // Without clearing, a ship drawn by the previous case would still be found.
    platform::ScreenClear(0);
    BattleRecord.leftDamage = BattleRecord.rightDamage = c.damage;
    BattleRecord.leftOwner = BattleRecord.rightOwner = c.owner;
    zem::UpdateStatus();
    EXPECT_EQ(platform::GetPixel(30, 80), c.drawn ? 11 : 0) << c.damage << " owner " << c.owner;
    EXPECT_EQ(platform::GetPixel(40, 90), c.drawn ? 11 : 0) << c.damage << " owner " << c.owner;
    EXPECT_EQ(platform::GetPixel(600, 90), c.drawn ? 14 : 0) << c.damage << " owner " << c.owner;
  }
  // A planet is drawn whatever its damage.
  platform::ScreenClear(0);
  BattleRecord.isPlanet = 1;
  zem::rightX = 570;
  // 500 is beyond both ship limits, 100 and 150.
  BattleRecord.rightDamage = 500;
  zem::UpdateStatus();
  EXPECT_EQ(platform::GetPixel(570 + 15, 90), 14);
  EXPECT_EQ(platform::GetPixel(570, 90 - 7), 14);
  EXPECT_EQ(platform::GetPixel(570 + 10, 80), 14);
}

}  // namespace
