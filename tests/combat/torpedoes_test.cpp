// Torpedoes: the one draw, the flight points, the shape toggles and the hit.
//
// The flights are read back from the screen: it is filled with colour 5 and both ships are
// wrecks (not drawn), so every pixel at 0 afterwards was erased by the torpedo. The upright
// cross of shape A (arms of 7) is the only part of either shape that reaches 7 rows above or
// below its centre, so on a level flight row 83 shows exactly the points drawn with shape A.
#include "viewer/combat/torpedoes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kit/weapon_writer.h"
#include "platform/platform.h"
#include "tests/combat/combat_fixture.h"
#include "viewer/combat/random.h"
#include "viewer/core/state.h"

namespace {

using zem::BattleRecord;
using zem::i16;
using zem::Side;

// Table entries and the draws (1..100) they give.
constexpr int kHitEntry = 1;        // 411: 42
constexpr int kNearHitEntry = 2;    // 357: 36
constexpr int kNearMissEntry = 28;  // 327: 33, sinks
constexpr int kClimbEntry = 10;     // 39: 5
constexpr int kSinkEntry = 6;       // 197: 21

class Torpedoes : public ::testing::Test {
 protected:
  void SetUp() override {
    combattest::StartRun();
    combattest::WriteWeaponFiles();
    BattleRecord = combattest::QuietShips();
    BattleRecord.leftDamage = 100;
    BattleRecord.rightDamage = 100;
    BattleRecord.leftTorpedoType = 3;
    BattleRecord.rightTorpedoType = 3;
    zem::leftX = 305;
    zem::rightX = 335;
  }
  zemtest::TempDir dir;
};

void Launch(Side side, int entry) {
  platform::FilledBox(0, 0, 639, 239, 5);
  zem::SeedRandom(entry - 1);
  zem::LaunchTorpedo(side);
  // The status update after the flight places the pen at each ship's point with colour 0.
  for (int x : {zem::leftX, zem::rightX}) {
    if (platform::GetPixel(x, 100) == 0) platform::SetPixel(x, 100, 5);
  }
}

std::vector<int> ErasedInRow(int y) {
  std::vector<int> xs;
  for (int x = 0; x < 640; ++x) {
    if (platform::GetPixel(x, y) == 0) xs.push_back(x);
  }
  return xs;
}

// The erased area above the text rows: its leftmost and rightmost column, its lowest row.
struct Extent {
  int left = 640, right = -1, bottom = -1;
};
Extent ErasedExtent() {
  Extent e;
  for (int y = 0; y < 176; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (platform::GetPixel(x, y) != 0) continue;
      e.left = std::min(e.left, x);
      e.right = std::max(e.right, x);
      e.bottom = std::max(e.bottom, y);
    }
  }
  return e;
}

TEST_F(Torpedoes, AHitFliesToTheTargetsX) {
  Launch(Side::kLeft, kHitEntry);  // points 321, 325, 329, 333
  EXPECT_EQ(ErasedInRow(83), (std::vector<int>{321, 329}));
  EXPECT_EQ(zem::leftTorpedoToggle, 0);  // an even number of points
  Launch(Side::kRight, kNearHitEntry);   // points 319, 315, 311, 307
  EXPECT_EQ(ErasedInRow(97), (std::vector<int>{311, 319}));
  EXPECT_EQ(zem::rightTorpedoToggle, 0);
  // A point that lands on the end x is still flown: 319 to 335 in five points.
  zem::leftX = 303;
  Launch(Side::kLeft, kHitEntry);
  EXPECT_EQ(ErasedInRow(83), (std::vector<int>{319, 327, 335}));
}

TEST_F(Torpedoes, AMissFliesPastTheTargetAndDrifts) {
  struct Case {
    const char* what;
    Side side;
    int entry;
    Extent extent;
    i16 toggleAfter;
  };
  const Case cases[] = {
      // 75 points from (321, 90) to (617, 164), shape A first and last.
      {"left, sinking", Side::kLeft, kSinkEntry, {314, 624, 171}, 1},
      {"left, draw 33", Side::kLeft, kNearMissEntry, {314, 624, 171}, 1},
      // 75 points up to (617, 16): the last arm below reaches row 23, the first row 97.
      {"left, climbing", Side::kLeft, kClimbEntry, {314, 624, 97}, 1},
      // 78 points from (319, 90) to (11, 167), the last one with shape B, the one before it
      // with shape A at (15, 166).
      {"right, sinking", Side::kRight, kSinkEntry, {6, 326, 173}, 0},
  };
  for (const Case& c : cases) {
    zem::leftTorpedoToggle = zem::rightTorpedoToggle = 0;
    Launch(c.side, c.entry);
    const Extent e = ErasedExtent();
    EXPECT_EQ(e.left, c.extent.left) << c.what;
    EXPECT_EQ(e.right, c.extent.right) << c.what;
    EXPECT_EQ(e.bottom, c.extent.bottom) << c.what;
    EXPECT_EQ(c.side == Side::kLeft ? zem::leftTorpedoToggle : zem::rightTorpedoToggle,
              c.toggleAfter)
        << c.what;
    EXPECT_EQ(BattleRecord.rightDamage, 100) << c.what;
    EXPECT_EQ(BattleRecord.leftDamage, 100) << c.what;
  }
}

TEST_F(Torpedoes, DriftStopsAtTheStripsEdges) {
  zem::leftX = 31;  // 144 points from x 47 to 619
  Launch(Side::kLeft, kSinkEntry);
  // Held at y 190 from the 101st point on: its upright arm ends at row 197, never below.
  EXPECT_EQ(platform::GetPixel(619 - 4, 197), 0);
  for (int x = 0; x < 640; ++x) ASSERT_NE(platform::GetPixel(x, 198), 0) << x;
  Launch(Side::kLeft, kClimbEntry);
  // Held at y 3 from the 88th point on, so the flight is still drawn along row 3 at its end.
  EXPECT_EQ(platform::GetPixel(620, 3), 0);
  EXPECT_EQ(platform::GetPixel(396, 3), 0);
}

// The toggle carries over: after a flight of 75 points the next torpedo starts with shape B.
TEST_F(Torpedoes, ShapesAlternateAcrossTorpedoes) {
  Launch(Side::kLeft, kClimbEntry);
  ASSERT_EQ(zem::leftTorpedoToggle, 1);
  Launch(Side::kLeft, kHitEntry);
  EXPECT_EQ(ErasedInRow(83), (std::vector<int>{325, 333}));
  // The other side's toggle is its own.
  Launch(Side::kRight, kHitEntry);
  EXPECT_EQ(ErasedInRow(83), (std::vector<int>{311, 319}));
}

// Nothing resets the toggles: the next battle of the run starts with the shape the last torpedo
// left, so two replays of one battle can show the shapes in the other order.
TEST_F(Torpedoes, TheShapeTogglesOutliveTheBattle) {
  Launch(Side::kLeft, kClimbEntry);
  ASSERT_EQ(zem::leftTorpedoToggle, 1);
  ASSERT_EQ(zem::rightTorpedoToggle, 0);
  combattest::SetUpBattle(combattest::QuietShips());
  EXPECT_EQ(zem::leftTorpedoToggle, 1);
  EXPECT_EQ(zem::rightTorpedoToggle, 0);
}

TEST_F(Torpedoes, AHitDoublesTheRecordsStrengthsAndFlashesAShieldThatIsUp) {
  struct Case {
    const char* what;
    i16 isPlanet, shield;
    int flashX;  // the flash circle's rightmost point on row 90, 0 for none
  };
  const Case cases[] = {
      {"ship without shield", 0, 0, 0},
      {"ship with shield", 0, 5, 335 - 3 + 14},
      {"planet with shield", 1, 5, 335 + 32},
  };
  for (const Case& c : cases) {
    BattleRecord.isPlanet = c.isPlanet;
    BattleRecord.rightDamage = 0;
    BattleRecord.rightShield = c.shield;
    BattleRecord.rightCrew = 100;
    Launch(Side::kLeft, kHitEntry);
    // Type 3: damage 15 and crew kill 3, doubled to 30 and 6; mass 79 takes them at face value.
    const int excess = 30 + 1 - c.shield;
    EXPECT_EQ(BattleRecord.rightDamage, excess + 1) << c.what;
    EXPECT_EQ(BattleRecord.rightCrew, c.isPlanet == 0 ? 94 : 100) << c.what;
    if (c.flashX != 0) {
      EXPECT_EQ(platform::GetPixel(c.flashX, 90), 15) << c.what;
    }
    EXPECT_EQ(platform::GetPixel(335 - 3 + 14, 90) == 15, c.flashX == 335 - 3 + 14) << c.what;
  }
}

// Doubling stays within 16 bits: 2 x 20000 is held at 32767 rather than wrapping to a negative
// blow that would raise the shield.
TEST_F(Torpedoes, DoubledStrengthsSaturate) {
  std::vector<zem::WeaponSpec> specs(10);
  specs[0].damage = 20000;
  specs[0].crewKill = -20000;
  kit::WriteTorpedoSpecs("TORPSPEC.DAT", specs);
  BattleRecord.leftTorpedoType = 1;
  BattleRecord.rightDamage = 0;
  BattleRecord.rightShield = 0;
  BattleRecord.rightMass = 0;
  Launch(Side::kLeft, kHitEntry);
  EXPECT_EQ(BattleRecord.rightShield, 0);
  EXPECT_EQ(BattleRecord.rightDamage, 32767);
  EXPECT_EQ(BattleRecord.rightCrew, 32767);  // 100 + 80 x 32768, held
}

TEST_F(Torpedoes, ExactlyOneDrawPerTorpedo) {
  combattest::DrawLog log;
  for (int entry : {kHitEntry, kClimbEntry}) {
    for (Side side : {Side::kLeft, Side::kRight}) Launch(side, entry);
  }
  ASSERT_EQ(log.draws().size(), 4u);
  for (const combattest::Draw& d : log.draws()) {
    EXPECT_EQ(d.low, 1);
    EXPECT_EQ(d.high, 100);
  }
}

}  // namespace
