// Beam weapons: charging and bars, the strength of a shot, and the choice of a fighter target.
#include "viewer/combat/beams.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "kit/battle_writer.h"
#include "kit/weapon_writer.h"
#include "platform/common/pacing.h"
#include "platform/platform.h"
#include "tests/combat/combat_fixture.h"
#include "viewer/combat/random.h"
#include "viewer/combat/weapon_specs.h"
#include "viewer/core/state.h"

namespace {

using zem::BattleRecord;
using zem::i16;
using zem::Side;

// The ships stand 30 apart, at 305 and 335. Fighter distances below are measured from these
// positions, so moving a ship changes the expected targets.
class Beams : public ::testing::Test {
 protected:
  void SetUp() override {
    combattest::StartRun();
    BattleRecord = combattest::QuietShips();
    zem::leftX = 305;
    zem::rightX = 335;
  }
  zemtest::TempDir dir;
};

// Types 1 to 4: damage 15, 25, 10 and 0; crew kill 0, 0, 0 and 10.
void WriteStrengthTable() {
  // Element k holds type k + 1. Ten records are written although only the first four are filled
  // in.
  std::vector<zem::WeaponSpec> specs(10);
  const i16 damage[] = {15, 25, 10, 0};
  for (int k = 0; k < 4; ++k) {
    specs[k].name = kit::NameField("Beam " + std::to_string(k + 1));
    specs[k].damage = damage[k];
  }
  specs[3].crewKill = 10;
  kit::WriteBeamSpecs("BEAMSPEC.DAT", specs);
}

// The target has mass 79, no shield, no damage and crew 1000, so a shot of damage d and crew
// kill k leaves hull d + 2 and crew 1000 - k.
TEST_F(Beams, StrengthScalesWithChargeRoundingToEven) {
  WriteStrengthTable();
  struct Case {
    i16 type, charge, owner;
    int damage, crewKill;
  };
  // The first row tells the rounding apart, since half-up would give 11 for 10.5. The last row
  // fixes the order for owner 5: 5.5 rounds to 6 and triples to 18, whereas tripling first would
  // give 16.5.
  const Case cases[] = {
      {1, 70, 1, 10, 0},                      // 10.5
      {2, 70, 1, 18, 0},                      // 17.5
      {3, 55, 1, 6, 0},                       // 5.5
      {4, 55, 1, 0, 6},                       // 5.5
      {4, 100, 5, 0, 30}, {4, 55, 5, 0, 18},  // tripled after the rounding
  };
  for (const Case& c : cases) {
    for (Side side : {Side::kLeft, Side::kRight}) {
      // A shot changes the target's damage and crew, so the record is rebuilt for each side and
      // case. Otherwise the results would add up.
      BattleRecord = combattest::QuietShips();
      BattleRecord.leftCrew = BattleRecord.rightCrew = 1000;
      const bool left = side == Side::kLeft;
      (left ? BattleRecord.leftBeamType : BattleRecord.rightBeamType) = c.type;
      (left ? BattleRecord.leftBeamCount : BattleRecord.rightBeamCount) = 2;
      (left ? BattleRecord.leftOwner : BattleRecord.rightOwner) = c.owner;
      (left ? zem::leftBeamCharge : zem::rightBeamCharge)[2] = c.charge;
      zem::FireBeamAtShip(side, 2);
      const i16 hull = left ? BattleRecord.rightDamage : BattleRecord.leftDamage;
      const i16 crew = left ? BattleRecord.rightCrew : BattleRecord.leftCrew;
      // The extra 2 lands even when the scaled damage is 0, so the type 4 rows expect a hull
      // damage of exactly 2.
      EXPECT_EQ(hull, c.damage + 2) << "type " << c.type << " charge " << c.charge;
      EXPECT_EQ(crew, 1000 - c.crewKill) << "type " << c.type << " charge " << c.charge;
      EXPECT_EQ((left ? zem::leftBeamCharge : zem::rightBeamCharge)[2], 0);
    }
  }
}

// The spec read last is state shared between calls. Type 0 does not replace it, so the shot uses
// type 2's damage of 25, which a full charge leaves unscaled.
TEST_F(Beams, ATypeOutsideOneToTenFiresWithTheRecordReadLast) {
  WriteStrengthTable();
  zem::ReadBeamSpec(2);  // as the combat screen reads the other side's beam
  BattleRecord.leftBeamType = 0;
  BattleRecord.leftBeamCount = 1;
  zem::leftBeamCharge[1] = 100;
  zem::FireBeamAtShip(Side::kLeft, 1);
  EXPECT_EQ(BattleRecord.rightDamage, 25 + 2);
}

// A beam that is already full still takes its draw, which keeps the random walk in step with the
// beam count and not with the charges.
TEST_F(Beams, ChargingDrawsOncePerBeamAndStopsAtOneHundred) {
  BattleRecord.leftBeamCount = 3;
  zem::leftBeamCharge[1] = 100;
  zem::leftBeamCharge[2] = 99;
  zem::leftBeamCharge[3] = 0;
  // The gain of 1 falls on beam 1, already at 100, so the cap is what holds it there. Beams 2 and
  // 3 gain 0.
  zem::SeedRandom(2);  // entries 3, 4, 5: 534, 387, 227 give 1, 0, 0
  combattest::DrawLog log;
  zem::ChargeBeams(Side::kLeft);
  EXPECT_EQ(log.draws().size(), 3u);
  EXPECT_EQ(zem::leftBeamCharge[1], 100);
  EXPECT_EQ(zem::leftBeamCharge[2], 99);
  EXPECT_EQ(zem::leftBeamCharge[3], 0);
  // This seed moves the gain of 1 to the third draw, so now beam 3 is the one held at 100.
  zem::SeedRandom(0);  // 411, 357, 534: 0, 0, 1
  zem::leftBeamCharge[3] = 100;
  zem::ChargeBeams(Side::kLeft);
  EXPECT_EQ(zem::leftBeamCharge[3], 100);
  zem::ChargeBeams(Side::kRight);  // no beams: no draws
  // The log keeps counting over all three calls: 3 + 3 + 0.
  EXPECT_EQ(log.draws().size(), 6u);
}

// Watched, each draw is made just before its beam's bar; unwatched, the beams are charged first
// from the table of the walk and their bars drawn after in one call. Step after step, with bars
// emptied, drawn over and written over in between, and the walk wrapping, both leave the same
// charges, walk, screen and clock.
TEST_F(Beams, ChargingUnwatchedLeavesWhatChargingWatchedLeaves) {
  struct Outcome {
    std::array<i16, zem::kBeamSlots + 1> left, right;
    zem::i32 index;
    int64_t drawsMade;
    std::vector<uint8_t> pixels;
    double seconds;
    int64_t pixelsWritten;
    uint64_t activity;
  };
  struct Case {
    zem::i32 seed;
    i16 leftCount, rightCount;
    platform::pacing::Mode mode;
  };
  const Case cases[] = {
      {0, 10, 3, platform::pacing::Mode::kOff},
      {118, 1, 10, platform::pacing::Mode::kOff},  // the first draw wraps to entry 1
      {-1, 11, 0, platform::pacing::Mode::kOff},   // a count past the table; the seed at 118
      {INT32_MAX, 7, -2, platform::pacing::Mode::kOff},
      {5000, 10, 10, platform::pacing::Mode::kModel},
  };
  const auto run = [](const Case& c, bool watched) {
    combattest::StartRun();
    platform::pacing::SetMode(c.mode);
    BattleRecord = combattest::QuietShips();
    BattleRecord.leftBeamCount = c.leftCount;
    BattleRecord.rightBeamCount = c.rightCount;
    for (int k = 1; k <= zem::kBeamSlots; ++k) {
      zem::leftBeamCharge[k] = static_cast<i16>(94 + k);  // some reach 100 and stay there
      zem::rightBeamCharge[k] = static_cast<i16>(3 * k);
    }
    zem::SeedRandom(c.seed);
    const int64_t drawsBefore = zem::randomDrawsMade;
    std::optional<combattest::DrawLog> log;
    if (watched) log.emplace();
    for (int step = 0; step < 150; ++step) {
      zem::ChargeBeams(Side::kLeft);
      zem::ChargeBeams(Side::kRight);
      if (step % 40 == 17) zem::leftBeamCharge[2] = zem::rightBeamCharge[1] = 0;  // shots
      if (step % 50 == 33) platform::FilledBox(90, 380, 450, 384, 3);  // over both sides' bars
      if (step % 60 == 45) {
        platform::TextLocate(24, 14);  // a cell over the left bars 1 to 4
        platform::TextWrite("x");
      }
      if (step == 120) platform::SetPixelsKept(false);
      if (step == 130) platform::SetPixelsKept(true);
    }
    const uint8_t* pixels = platform::Framebuffer();
    Outcome outcome{zem::leftBeamCharge,
                    zem::rightBeamCharge,
                    zem::randomIndex,
                    zem::randomDrawsMade - drawsBefore,
                    {pixels, pixels + platform::kScreenWidth * platform::kScreenHeight},
                    platform::pacing::VirtualSeconds(),
                    platform::pacing::PixelsWritten(),
                    platform::pacing::ActivityCount()};
    platform::pacing::SetMode(platform::pacing::Mode::kModel);
    return outcome;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << " counts " << c.leftCount << ", "
                                    << c.rightCount << " mode " << static_cast<int>(c.mode));
    const Outcome watched = run(c, true);
    const Outcome unwatched = run(c, false);
    EXPECT_EQ(watched.left, unwatched.left);
    EXPECT_EQ(watched.right, unwatched.right);
    EXPECT_EQ(watched.index, unwatched.index);
    EXPECT_EQ(watched.drawsMade, unwatched.drawsMade);
    EXPECT_TRUE(watched.pixels == unwatched.pixels);
    EXPECT_EQ(watched.seconds, unwatched.seconds);
    EXPECT_EQ(watched.pixelsWritten, unwatched.pixelsWritten);
    EXPECT_EQ(watched.activity, unwatched.activity);
  }
}

TEST_F(Beams, BarsShowTheChargeWithOneColumnAtZero) {
  struct Case {
    Side side;
    i16 beam, charge;
    int x0, top;
  };
  // Bars are three rows apart, so beam 4 starts at 372 + 3 x 3 = 381.
  const Case cases[] = {
      {Side::kLeft, 1, 0, 100, 372},
      {Side::kLeft, 10, 100, 100, 399},
      {Side::kRight, 4, 37, 420, 381},
  };
  for (const Case& c : cases) {
    (c.side == Side::kLeft ? zem::leftBeamCharge : zem::rightBeamCharge)[c.beam] = c.charge;
    zem::DrawBeamBar(c.side, c.beam);
    for (int y : {c.top, c.top + 1}) {
      EXPECT_EQ(platform::GetPixel(c.x0 - 1, y), 0);
      // Both ends are included, so charge 37 fills the 38 columns 420 to 457 with colour 11.
      // Colour 12 takes 458 to 521, and column 522 stays blank.
      for (int x = c.x0; x <= c.x0 + c.charge; ++x) ASSERT_EQ(platform::GetPixel(x, y), 11) << x;
      for (int x = c.x0 + c.charge + 1; x <= c.x0 + 101; ++x) {
        ASSERT_EQ(platform::GetPixel(x, y), 12) << x;
      }
      EXPECT_EQ(platform::GetPixel(c.x0 + 102, y), 0);
    }
    EXPECT_EQ(platform::GetPixel(c.x0, c.top + 2), 0);
  }
}

// A beam shot at the right combatant with its shield up, as the frames show it: the white lines
// meet at the aim point 17 short of its x (on the left edge of a ship's circle, inside a
// planet's), and the white circle is the ship's for isPlanet 0, the planet's for 1, none else.
TEST_F(Beams, AShotShowsItsAimPointAndTheShieldCircleOfIsPlanetZeroOrOne) {
  struct Case {
    const char* what;
    i16 isPlanet;
    i16 rightX;
    bool shipCircle, planetCircle;
  };
  const Case cases[] = {
      {"ship", 0, 335, true, false},
      {"planet", 1, 570, false, true},
      {"isPlanet 7 at a ship's place", 7, 335, false, false},
      {"isPlanet 7 at a planet's place", 7, 570, false, false},
  };
  for (const Case& c : cases) {
    combattest::StartRun();
    BattleRecord = combattest::QuietShips();
    BattleRecord.isPlanet = c.isPlanet;
    BattleRecord.rightShield = 50;
    zem::leftX = 305;
    zem::rightX = c.rightX;
    zem::leftBeamCharge[1] = 100;
    const std::vector<bool> white =
        combattest::ColourInFrames(15, [] { zem::FireBeamAtShip(Side::kLeft, 1); });
    const int aim = c.rightX - 17;
    EXPECT_TRUE(combattest::Shown(white, aim, 90)) << c.what;
    EXPECT_TRUE(combattest::Shown(white, 305, 80)) << c.what;
    EXPECT_TRUE(combattest::Shown(white, 305, 100)) << c.what;
    // The ship's circle: centre rightX - 3, radius 14; the planet's: centre rightX, radius 32.
    EXPECT_EQ(combattest::Shown(white, c.rightX - 3 + 14, 90), c.shipCircle) << c.what;
    EXPECT_EQ(combattest::Shown(white, c.rightX - 3, 90 - 14), c.shipCircle) << c.what;
    EXPECT_EQ(combattest::Shown(white, c.rightX + 32, 90), c.planetCircle) << c.what;
    EXPECT_EQ(combattest::Shown(white, c.rightX, 90 - 32), c.planetCircle) << c.what;
    if (!c.shipCircle && !c.planetCircle) {
      for (int x = aim + 1; x < platform::kScreenWidth; ++x) {
        for (int y = 80; y <= 100; ++y) {
          ASSERT_FALSE(combattest::Shown(white, x, y)) << c.what << " at " << x << "," << y;
        }
      }
    }
  }
}

struct FighterAt {
  int slot, state, x;
};

TEST_F(Beams, ABeamHitsTheNearestFighterTiesGoingToTheLowerSlot) {
  struct Case {
    const char* what;
    Side side;
    std::vector<FighterAt> fighters;
    int target;
  };
  // Target 0 means no hit, which works because slots count from 1. In the last row slots 11 and 12
  // are both 5 away from 335, so the lower one is hit. States 1 and 2 can both be hit, but state 0
  // cannot, even at distance 0.
  const Case cases[] = {
      {"nearest", Side::kLeft, {{3, 1, 400}, {5, 1, 310}}, 5},
      {"tie", Side::kLeft, {{4, 1, 315}, {2, 2, 295}}, 2},
      {"600 away is out of reach", Side::kLeft, {{7, 1, 905}}, 0},
      {"599 away is not", Side::kLeft, {{7, 2, 904}}, 7},
      {"none in flight", Side::kLeft, {{6, 0, 305}}, 0},
      {"right side", Side::kRight, {{1, 1, 300}, {12, 1, 340}, {11, 1, 330}}, 11},
  };
  for (const Case& c : cases) {
    const bool left = c.side == Side::kLeft;
    // A beam spends its own side's charge but looks for targets among the other side's fighters.
    auto& state = left ? zem::rightFighterState : zem::leftFighterState;
    auto& x = left ? zem::rightFighterX : zem::leftFighterX;
    auto& charge = left ? zem::leftBeamCharge : zem::rightBeamCharge;
    // Clears the fighters of the previous case. Their old x values may stay, as a slot in state 0
    // is no target.
    state.fill(0);
    for (const FighterAt& f : c.fighters) {
      state[f.slot] = static_cast<i16>(f.state);
      x[f.slot] = static_cast<i16>(f.x);
    }
    charge[3] = 45;
    combattest::DrawLog log;
    zem::FireBeamAtFighter(c.side, 3);
    EXPECT_TRUE(log.draws().empty()) << c.what;
    // Without a target in reach the charge is kept for a later shot.
    EXPECT_EQ(charge[3], c.target == 0 ? 45 : 0) << c.what;
    for (const FighterAt& f : c.fighters) {
      EXPECT_EQ(state[f.slot], f.slot == c.target ? 0 : f.state) << c.what << " slot " << f.slot;
    }
  }
}

}  // namespace
