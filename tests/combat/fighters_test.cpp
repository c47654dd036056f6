// Fighters: launch into slots, flight, strikes, turning, landing and dogfights.
#include "viewer/combat/fighters.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/common/pacing.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/combat/combat_fixture.h"
#include "viewer/combat/random.h"
#include "viewer/core/state.h"

namespace {

using zem::BattleRecord;
using zem::i16;
using zem::Side;

class Fighters : public ::testing::Test {
 protected:
  void SetUp() override {
    combattest::StartRun();
    BattleRecord = combattest::QuietShips();
    zem::leftX = 305;
    zem::rightX = 335;
  }
};

struct Flight {
  std::vector<int> strikeSteps;
  int turnStep = 0;
  int landingStep = 0;
};

// A fighter of `side` launched in step 1 of two ships at rest; the enemy's shield of 100 on mass
// 159 loses 2 per strike (1 x 80 / 160 + 1).
Flight FlyOne(Side side) {
  const bool left = side == Side::kLeft;
  BattleRecord.leftMass = BattleRecord.rightMass = 159;
  BattleRecord.leftShield = BattleRecord.rightShield = 100;
  BattleRecord.leftAmmo = BattleRecord.rightAmmo = 5;
  i16& enemyShield = left ? BattleRecord.rightShield : BattleRecord.leftShield;
  i16& ammo = left ? BattleRecord.leftAmmo : BattleRecord.rightAmmo;
  auto& state = left ? zem::leftFighterState : zem::rightFighterState;
  Flight flight;
  zem::LaunchFighter(side);
  EXPECT_EQ(ammo, 4);
  EXPECT_EQ(state[1], 1);
  for (int step = 1; step <= 40; ++step) {
    const i16 shieldBefore = enemyShield;
    const i16 stateBefore = state[1];
    zem::StepFighters();
    if (enemyShield != shieldBefore) flight.strikeSteps.push_back(step);
    if (stateBefore == 1 && state[1] == 2) flight.turnStep = step;
    if (stateBefore == 2 && state[1] == 0) {
      flight.landingStep = step;
      EXPECT_EQ(ammo, 5);
      break;
    }
  }
  return flight;
}

TEST_F(Fighters, AtRestAFighterStrikesNineTimesAndLandsInItsTwentyFourthStep) {
  for (Side side : {Side::kLeft, Side::kRight}) {
    BattleRecord = combattest::QuietShips();
    zem::leftFighterState.fill(0);
    zem::rightFighterState.fill(0);
    const Flight f = FlyOne(side);
    EXPECT_EQ(f.strikeSteps, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(f.turnStep, 12);
    EXPECT_EQ(f.landingStep, 24);
  }
}

TEST_F(Fighters, TurnAndLandingTestsAreStrict) {
  zem::leftFighterState[1] = 1;
  zem::leftFighterX[1] = 345;  // rightX + 10: not beyond yet
  zem::leftFighterState[2] = 2;
  zem::leftFighterX[2] = 305;  // at leftX: not home yet
  zem::rightFighterState[3] = 1;
  zem::rightFighterX[3] = 295;  // leftX - 10
  zem::rightFighterState[4] = 2;
  zem::rightFighterX[4] = 335;  // at rightX
  zem::StepFighters();
  EXPECT_EQ(zem::leftFighterState[1], 1);
  EXPECT_EQ(zem::leftFighterX[1], 349);
  EXPECT_EQ(zem::leftFighterState[2], 2);
  EXPECT_EQ(zem::leftFighterX[2], 301);
  EXPECT_EQ(zem::rightFighterState[3], 1);
  EXPECT_EQ(zem::rightFighterX[3], 291);
  EXPECT_EQ(zem::rightFighterState[4], 2);
  EXPECT_EQ(zem::rightFighterX[4], 339);
  zem::StepFighters();
  EXPECT_EQ(zem::leftFighterState[1], 2);
  EXPECT_EQ(zem::leftFighterState[2], 0);
  EXPECT_EQ(zem::leftFighterX[2], 301) << "a fighter that lands is not moved";
  EXPECT_EQ(zem::rightFighterState[3], 2);
  EXPECT_EQ(zem::rightFighterState[4], 0);
  EXPECT_EQ(BattleRecord.leftAmmo, 1);
  EXPECT_EQ(BattleRecord.rightAmmo, 1);
}

TEST_F(Fighters, NineteenSlotsSkippingNine) {
  BattleRecord.rightAmmo = 30;
  for (int k = 0; k < 19; ++k) zem::LaunchFighter(Side::kRight);
  for (int s = 1; s <= 20; ++s) EXPECT_EQ(zem::rightFighterState[s], s == 9 ? 0 : 1) << s;
  EXPECT_EQ(zem::rightFighterX[20], 335);
  EXPECT_EQ(BattleRecord.rightAmmo, 11);
  zem::LaunchFighter(Side::kRight);
  EXPECT_EQ(BattleRecord.rightAmmo, 11) << "no free slot: the store keeps its fighter";
  EXPECT_EQ(zem::rightFighterState[9], 0);
  // A freed slot is taken again first.
  zem::rightFighterState[4] = 0;
  zem::leftX = 200;
  zem::rightX = 400;
  zem::LaunchFighter(Side::kRight);
  EXPECT_EQ(zem::rightFighterState[4], 1);
  EXPECT_EQ(zem::rightFighterX[4], 400);
}

// The left fighter of slot 6 moves from 316 to 320; right fighters in slots 1, 2, ... move from
// the given x by -4 before the fights. A draw below 100 loses the left fighter.
TEST_F(Fighters, FightersAtTheSameXFightWhateverTheirRows) {
  struct Case {
    const char* what;
    int entry;  // the table entry of the first dogfight draw
    std::vector<int> rightStartX;
    int draws;
    int leftStateAfter;
    std::vector<int> rightStatesAfter;
  };
  const Case cases[] = {
      {"one apart: no fight", 1, {325}, 0, 1, {1}},
      {"entry 1 (411) loses the left one", 1, {324}, 1, 0, {1}},
      {"entry 21 (495) loses the right one", 21, {324}, 1, 1, {0}},
      // Lost to the first, the left fighter still meets the second with its own draw: entry 2
      // (357) loses it once more and both right fighters fly on.
      {"a lost fighter fights on in the same pass", 1, {324, 330, 324}, 2, 0, {1, 1, 1}},
      {"then the second right one is lost", 20, {324, 330, 324}, 2, 0, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    zem::leftFighterState.fill(0);
    zem::rightFighterState.fill(0);
    zem::leftFighterState[6] = 1;
    zem::leftFighterX[6] = 316;
    for (std::size_t k = 0; k < c.rightStartX.size(); ++k) {
      zem::rightFighterState[k + 1] = 1;
      zem::rightFighterX[k + 1] = static_cast<i16>(c.rightStartX[k]);
    }
    zem::SeedRandom(c.entry - 1);
    combattest::DrawLog log;
    zem::StepFighters();
    EXPECT_EQ(static_cast<int>(log.draws().size()), c.draws) << c.what;
    for (const combattest::Draw& d : log.draws()) EXPECT_EQ(d.high, 200) << c.what;
    EXPECT_EQ(zem::leftFighterState[6], c.leftStateAfter) << c.what;
    for (std::size_t k = 0; k < c.rightStatesAfter.size(); ++k) {
      EXPECT_EQ(zem::rightFighterState[k + 1], c.rightStatesAfter[k])
          << c.what << " slot " << k + 1;
    }
  }
}

// An outbound fighter within 19 pixels of the enemy's x strikes: damage 2 and crew kill 2.
TEST_F(Fighters, OnlyOutboundFightersStrike) {
  BattleRecord.rightShield = 0;
  zem::leftFighterState[1] = 1;
  zem::leftFighterX[1] = 312;  // moves to 316: 19 from rightX
  zem::leftFighterState[2] = 1;
  zem::leftFighterX[2] = 311;  // moves to 315: 20 from rightX
  zem::leftFighterState[3] = 2;
  zem::leftFighterX[3] = 339;  // returning over the enemy: no strike
  zem::StepFighters();
  EXPECT_EQ(BattleRecord.rightDamage, 4);  // one strike: 0 + 3 x 80 / 80 + 1
  EXPECT_EQ(BattleRecord.rightCrew, 98);
}

// Both sides launch with the shape that points left (a climb, then down-left and down-right
// back to the pen), each in its colour. On the launch's upright leg, 10 pixels behind the carrier,
// the shape shows only from 3 pixels left of the leg to the leg itself.
TEST_F(Fighters, BothSidesLaunchWithTheShapeThatPointsLeft) {
  for (const Side side : {Side::kLeft, Side::kRight}) {
    combattest::StartRun();
    BattleRecord = combattest::QuietShips();
    BattleRecord.leftAmmo = BattleRecord.rightAmmo = 1;
    zem::leftX = 305;
    zem::rightX = 335;
    const bool left = side == Side::kLeft;
    const int legX = left ? 305 - 10 : 335 + 10;
    const std::vector<bool> shown =
        combattest::ColourInFrames(left ? 11 : 14, [side] { zem::LaunchFighter(side); });
    const char* what = left ? "left" : "right";
    bool tipShown = false;
    for (int y = 30; y <= 80; ++y) {  // the upright leg of slot 1's path only
      tipShown = tipShown || combattest::Shown(shown, legX - 3, y);
      for (int x = legX + 1; x <= legX + 3; ++x) {
        EXPECT_FALSE(combattest::Shown(shown, x, y)) << what << " at " << x << "," << y;
      }
    }
    EXPECT_TRUE(tipShown) << what;
  }
}

// A landing's three lines are in colour 11 whichever side lands, and run from the fighter's point
// and the two to its right to the carrier's centre line and the two to its right.
TEST_F(Fighters, LandingLinesAreColourElevenAndRunToTheRightForBothSides) {
  for (const Side side : {Side::kLeft, Side::kRight}) {
    combattest::StartRun();
    BattleRecord = combattest::QuietShips();
    zem::leftX = 305;
    zem::rightX = 335;
    const bool left = side == Side::kLeft;
    const int carrierX = left ? 305 : 335;
    const int fighterX = left ? 300 : 340;  // back behind its carrier, returning
    constexpr int kSlot = 3;
    constexpr int kRow = 20 + 8 * kSlot;
    (left ? zem::leftFighterState : zem::rightFighterState)[kSlot] = 2;
    (left ? zem::leftFighterX : zem::rightFighterX)[kSlot] = static_cast<i16>(fighterX);
    const std::vector<bool> lines = combattest::ColourInFrames(11, [] { zem::StepFighters(); });
    EXPECT_EQ((left ? zem::leftFighterState : zem::rightFighterState)[kSlot], 0);
    const char* what = left ? "left" : "right";
    for (int k = 0; k <= 2; ++k) {
      EXPECT_TRUE(combattest::Shown(lines, fighterX + k, kRow)) << what << " " << k;
      EXPECT_TRUE(combattest::Shown(lines, carrierX + k, 90)) << what << " " << k;
    }
    EXPECT_FALSE(combattest::Shown(lines, fighterX - 1, kRow)) << what;
    EXPECT_FALSE(combattest::Shown(lines, fighterX + 3, kRow)) << what;
    EXPECT_FALSE(combattest::Shown(lines, carrierX - 1, 90)) << what;
    EXPECT_FALSE(combattest::Shown(lines, carrierX + 3, 90)) << what;
  }
}

// The right side's strike lands before its busy pause, the left side's after it: the alarm of a
// hit on a down shield follows the strike sound at once on the right, one pause later on the
// left.
TEST_F(Fighters, TheRightSideStrikesBeforeItsPauseTheLeftSideAfterIt) {
  // Seconds on the pacing clock from the strike sound's last note to the alarm's first.
  const auto alarmAfterStrike = [](Side side) {
    combattest::StartRun();
    BattleRecord = combattest::QuietShips();
    zem::leftX = 305;
    zem::rightX = 335;
    const bool left = side == Side::kLeft;
    (left ? zem::leftFighterState : zem::rightFighterState)[1] = 1;
    (left ? zem::leftFighterX : zem::rightFighterX)[1] = left ? 312 : 328;  // 19 away after moving
    platform::headless::ClearTones();
    zem::StepFighters();
    EXPECT_EQ(left ? BattleRecord.rightDamage : BattleRecord.leftDamage, 4);
    const auto& tones = platform::headless::Tones();
    double strike = -1;
    double alarm = -1;
    for (const auto& tone : tones) {
      if (tone.frequencyHz == 3136) strike = tone.startSeconds;
      if (alarm < 0 && tone.frequencyHz > 0 && tone.frequencyHz < 200) alarm = tone.startSeconds;
    }
    EXPECT_GE(strike, 0.0);
    EXPECT_GT(alarm, strike);
    return alarm - strike;
  };
  const double right = alarmAfterStrike(Side::kRight);
  const double left = alarmAfterStrike(Side::kLeft);
  const double before = platform::pacing::VirtualSeconds();
  platform::BusyPause(800);
  const double pause = platform::pacing::VirtualSeconds() - before;
  ASSERT_GT(pause, 0.0);
  EXPECT_NEAR(left - right, pause, 1e-9);
}

}  // namespace
