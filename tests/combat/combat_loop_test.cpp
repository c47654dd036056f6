// The set-up and the combat step: clamps, movement, and when each phase first draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/common/pacing.h"
#include "platform/platform.h"
#include "tests/combat/combat_fixture.h"
#include "viewer/combat/combat.h"
#include "viewer/core/state.h"

namespace {

using combattest::DrawLog;
using combattest::QuietPlanet;
using combattest::QuietShips;
using combattest::RunStepsUpTo;
using combattest::SetUpBattle;
using zem::BattleRecord;
using zem::BattleRecordFields;

class CombatLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    combattest::StartRun();
    combattest::WriteWeaponFiles();
  }
  zemtest::TempDir dir;
};

TEST_F(CombatLoop, TwoShipsCloseByTwoAStepUntilThirtyApart) {
  DrawLog log;
  SetUpBattle(QuietShips());
  EXPECT_EQ(zem::distance, 580);
  struct Position {
    int step, leftX, rightX;
  };
  const Position positions[] = {
      {1, 31, 609},    {141, 171, 469}, {191, 221, 419},  {274, 304, 336},
      {275, 305, 335}, {276, 305, 335}, {2000, 305, 335},
  };
  for (const Position& p : positions) {
    RunStepsUpTo(p.step);
    EXPECT_EQ(zem::leftX, p.leftX) << "after step " << p.step;
    EXPECT_EQ(zem::rightX, p.rightX) << "after step " << p.step;
  }
  // Without weapons nothing is ever drawn from the walk, and the battle runs out of time.
  EXPECT_EQ(zem::stepCount, 2000);
  EXPECT_FALSE(zem::CombatGoesOn());
  EXPECT_TRUE(log.draws().empty());
}

TEST_F(CombatLoop, AShipClosesOnAPlanetByOneAStep) {
  SetUpBattle(QuietPlanet());
  EXPECT_EQ(zem::distance, 540);
  const int steps[][2] = {{1, 31}, {240, 270}, {509, 539}, {510, 540}, {511, 540}};
  for (const auto& s : steps) {
    RunStepsUpTo(s[0]);
    EXPECT_EQ(zem::leftX, s[1]) << "after step " << s[0];
    EXPECT_EQ(zem::rightX, 570);
  }
}

// A full shield starts the launchers at 30; a launcher fires only above 30, so the first shot
// comes one step after the torpedo phase first runs.
TEST_F(CombatLoop, TorpedoPhaseOpensBelowThreeHundredAndFullLaunchersFireNextStep) {
  struct Case {
    BattleRecordFields record;
    int firstPhaseStep;
  };
  BattleRecordFields ships = QuietShips();
  BattleRecordFields planet = QuietPlanet();
  for (BattleRecordFields* r : {&ships, &planet}) {
    r->leftLauncherCount = 1;
    r->leftAmmo = 5;
    r->leftTorpedoType = 10;
    r->leftShield = 100;
  }
  for (const Case& c : {Case{ships, 141}, Case{planet, 241}}) {
    DrawLog log;
    SetUpBattle(c.record);
    RunStepsUpTo(c.firstPhaseStep + 1);
    EXPECT_EQ(log.FirstStep(1, 17), c.firstPhaseStep);
    EXPECT_EQ(log.Count(c.firstPhaseStep, 1, 100), 0) << "a launcher at 30 does not fire";
    // Seed 0: the second launcher draw is 7, below the type 10.
    EXPECT_EQ(log.FirstStep(1, 100), c.firstPhaseStep + 1);
    EXPECT_EQ(BattleRecord.leftAmmo, 4);
  }
}

// The test against fighters is made at any range; the one against the enemy waits for < 200.
TEST_F(CombatLoop, BeamsTestTheEnemyOnlyBelowTwoHundred) {
  BattleRecordFields ships = QuietShips();
  BattleRecordFields planet = QuietPlanet();
  for (BattleRecordFields* r : {&ships, &planet}) r->leftBeamCount = 1;
  struct Case {
    BattleRecordFields record;
    int firstStep;
  };
  for (const Case& c : {Case{ships, 191}, Case{planet, 341}}) {
    DrawLog log;
    SetUpBattle(c.record);
    RunStepsUpTo(c.firstStep);
    EXPECT_EQ(log.Count(1, 1, 20), 1);
    EXPECT_EQ(log.Count(c.firstStep - 1, 1, 20), 1);
    EXPECT_EQ(log.Count(c.firstStep, 1, 20), 2);
  }
}

TEST_F(CombatLoop, FarApartWithoutBaysAStepDrawsTwicePerBeam) {
  struct Case {
    zem::i16 left, right;
    int drawsPerStep;
  };
  const Case cases[] = {
      {3, 0, 6},    {0, 4, 8},
      {10, 10, 40}, {32767, 2, 24},  // a count beyond the ten beams is cut to ten
      {-5, 1, 2},                    // a negative count means no beams
  };
  for (const Case& c : cases) {
    BattleRecordFields r = QuietShips();
    r.leftBeamCount = c.left;
    r.rightBeamCount = c.right;
    DrawLog log;
    SetUpBattle(r);
    RunStepsUpTo(3);
    for (int step = 1; step <= 3; ++step) {
      EXPECT_EQ(log.CountInStep(step), c.drawsPerStep) << c.left << " and " << c.right;
    }
  }
}

// Two launchers fire at 41 and empty the store; the other three neither draw nor count, and
// their lamps keep the colour of count 29.
TEST_F(CombatLoop, LaunchersReachedWithAnEmptyStoreDoNothing) {
  BattleRecordFields r = QuietShips();
  r.leftLauncherCount = 5;
  r.leftAmmo = 2;
  r.leftTorpedoType = 1;  // below 1 never comes: a launcher fires only above 40
  DrawLog log;
  SetUpBattle(r);
  RunStepsUpTo(181);
  EXPECT_EQ(log.Count(181, 1, 17), 5);
  EXPECT_EQ(log.FirstStep(1, 100), 0);
  RunStepsUpTo(183);
  EXPECT_EQ(log.Count(182, 1, 17), 2);
  EXPECT_EQ(log.Count(182, 1, 100), 2);
  EXPECT_EQ(log.Count(183, 1, 17), 0);
  EXPECT_EQ(BattleRecord.leftAmmo, 0);
  const zem::i16 expected[] = {0, 1, 1, 41, 41, 41};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(zem::leftLauncherCharge[i], expected[i]) << i;
  EXPECT_EQ(platform::GetPixel(113 + 5, 350), 12);  // count 1
  EXPECT_EQ(platform::GetPixel(139 + 5, 350), 11);  // count 29, left on screen
}

TEST_F(CombatLoop, BaysDrawForALaunchEveryStepEvenWithAnEmptyStore) {
  BattleRecordFields r = QuietShips();
  r.rightBayCount = 3;
  r.rightAmmo = 0;
  r.leftLauncherCount = 2;  // launchers with an empty store make no draws
  DrawLog log;
  SetUpBattle(r);
  RunStepsUpTo(300);
  EXPECT_EQ(log.draws().size(), 300u);
  EXPECT_EQ(log.Count(300, 1, 20), 1);
  for (int s = 1; s <= zem::kFighterSlots; ++s) EXPECT_EQ(zem::rightFighterState[s], 0);
}

TEST_F(CombatLoop, SetUpClampsShieldsAndChargesFullSides) {
  struct Case {
    const char* what;
    BattleRecordFields record;
    zem::i16 leftShield, rightShield;
    bool leftFull, rightFull;
    zem::i16 leftLimit, rightLimit;
  };
  auto armed = [](BattleRecordFields r) {
    r.leftBeamCount = 1;
    r.rightBeamCount = 1;
    return r;
  };
  BattleRecordFields full = armed(QuietShips());
  full.leftShield = 100;
  full.rightShield = 99;
  BattleRecordFields damaged = armed(QuietShips());
  damaged.leftDamage = 30;
  damaged.leftShield = 100;
  damaged.rightOwner = 2;
  damaged.rightDamage = 120;
  damaged.rightShield = 50;
  BattleRecordFields unarmed = QuietShips();
  unarmed.leftShield = 80;
  unarmed.rightShield = 100;
  BattleRecordFields planet = QuietPlanet();
  planet.leftBayCount = 1;
  planet.rightShield = 100;  // an unarmed planet keeps its shield
  BattleRecordFields emptyPlanet = armed(QuietPlanet());
  emptyPlanet.rightCrew = 0;
  emptyPlanet.rightShield = 60;
  BattleRecordFields oddPlanet = QuietShips();  // neither a ship nor a planet of the record's kind
  oddPlanet.isPlanet = 7;
  oddPlanet.rightCrew = 0;
  oddPlanet.rightShield = 60;
  oddPlanet.leftBeamCount = -1;  // a negative count is not a count of 0
  oddPlanet.leftShield = 40;

  const Case cases[] = {
      {"full shield", full, 100, 99, true, false, 100, 100},
      {"damaged", damaged, 70, -20, false, false, 100, 151},
      {"unarmed ships", unarmed, 0, 0, false, false, 100, 100},
      {"unarmed planet", planet, 0, 100, false, true, 100, 100},
      {"planet without crew", emptyPlanet, 0, 0, false, false, 100, 100},
      {"isPlanet 7", oddPlanet, 40, 60, false, false, 100, 100},
  };
  for (const Case& c : cases) {
    SetUpBattle(c.record);
    EXPECT_EQ(BattleRecord.leftShield, c.leftShield) << c.what;
    EXPECT_EQ(BattleRecord.rightShield, c.rightShield) << c.what;
    for (int i = 1; i <= 10; ++i) {
      EXPECT_EQ(zem::leftBeamCharge[i], c.leftFull ? 100 : 0) << c.what;
      EXPECT_EQ(zem::leftLauncherCharge[i], c.leftFull ? 30 : 0) << c.what;
      EXPECT_EQ(zem::rightBeamCharge[i], c.rightFull ? 100 : 0) << c.what;
      EXPECT_EQ(zem::rightLauncherCharge[i], c.rightFull ? 30 : 0) << c.what;
    }
    EXPECT_EQ(zem::leftDamageLimit, c.leftLimit) << c.what;
    EXPECT_EQ(zem::rightDamageLimit, c.rightLimit) << c.what;
  }
  EXPECT_EQ(zem::rightX, 570) << "any right combatant but a ship stands at 570";
}

TEST_F(CombatLoop, TheLoopTestsDamageLimitsCrewsAndTime) {
  struct Case {
    const char* what;
    BattleRecordFields record;
    bool runs;
  };
  BattleRecordFields wrecked = QuietShips();
  wrecked.leftDamage = 100;
  BattleRecordFields tough = QuietShips();
  tough.leftOwner = 2;
  tough.leftDamage = 150;
  BattleRecordFields toughWrecked = tough;
  toughWrecked.leftDamage = 151;
  BattleRecordFields captured = QuietShips();
  captured.rightCrew = 0;
  BattleRecordFields planetNoCrew = QuietPlanet();
  planetNoCrew.leftCrew = 0;
  BattleRecordFields oddNoCrew = QuietShips();
  oddNoCrew.isPlanet = 7;
  oddNoCrew.rightCrew = 0;
  const Case cases[] = {
      {"left at its limit", wrecked, false},
      {"owner 2 at 150", tough, true},
      {"owner 2 at 151", toughWrecked, false},
      {"crew lost between ships", captured, false},
      {"crew lost against a planet", planetNoCrew, true},
      {"crew lost with isPlanet 7", oddNoCrew, false},
  };
  for (const Case& c : cases) {
    SetUpBattle(c.record);
    EXPECT_EQ(zem::CombatGoesOn(), c.runs) << c.what;
  }
}

}  // namespace
