// The cosmetic source, explosions and the destruction debris.
#include "viewer/presentation/effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "platform/common/pacing.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/combat/combat_fixture.h"
#include "tests/support/screen_fixtures.h"
#include "viewer/combat/debris.h"
#include "viewer/combat/figures.h"
#include "viewer/combat/random.h"
#include "viewer/core/state.h"
#include "viewer/startup/fresh_run.h"

namespace {

using zem::BattleRecord;
using zem::i16;
using zem::Side;

class Effects : public ::testing::Test {
 protected:
  void SetUp() override {
    combattest::StartRun();
    BattleRecord = combattest::QuietShips();
    zem::leftX = 305;
    zem::rightX = 335;
  }
};

// The first `n` values of the free-running source of a fresh run.
std::vector<float> SourceValues(int n) {
  combattest::StartRun();
  std::vector<float> values;
  for (int k = 0; k < n; ++k) values.push_back(platform::RandomReal());
  combattest::StartRun();
  return values;
}

TEST_F(Effects, CosmeticRandomStaysBelowTheUpperBound) {
  struct Case {
    i16 lo, hi;
    int least, most;
  };
  const Case cases[] = {
      {2, 11, 2, 10}, {1, 100, 1, 99}, {1, 60, 1, 59}, {5, 5, 5, 5}, {11, 2, 11, 19}};
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int k = 0; k < 20000; ++k) seen.insert(zem::CosmeticRandom(c.lo, c.hi));
    EXPECT_EQ(*seen.begin(), c.least) << c.lo << ".." << c.hi;
    EXPECT_EQ(*seen.rbegin(), c.most) << c.lo << ".." << c.hi;
    EXPECT_EQ(static_cast<int>(seen.size()), c.most - c.least + 1) << c.lo << ".." << c.hi;
  }
}

TEST_F(Effects, EveryCallTakesOneValueAndAnExplosionEighty) {
  const std::vector<float> values = SourceValues(83);
  zem::CosmeticRandom(5, 5);
  zem::CosmeticRandom(1, 60);
  EXPECT_EQ(platform::RandomReal(), values[2]);
  combattest::StartRun();
  combattest::DrawLog log;
  zem::SeedRandom(40);
  zem::DrawExplosion(300, 100);
  EXPECT_EQ(platform::RandomReal(), values[80]);
  EXPECT_TRUE(log.draws().empty());
  EXPECT_EQ(zem::randomIndex, 40);
}

TEST_F(Effects, AnExplosionLeavesNothingBehind) {
  zem::DrawExplosion(300, 100);
  EXPECT_EQ(zemtest::CountPixels(0, 0, 639, 479, -1), 0);
  // Over a background, its particles leave their tracks erased, the centre among them.
  platform::FilledBox(0, 0, 639, 479, 5);
  zem::DrawExplosion(300, 100);
  EXPECT_EQ(platform::GetPixel(300, 100), 0);
  EXPECT_EQ(zemtest::CountPixels(0, 0, 639, 479, 15), 0);
  EXPECT_EQ(zemtest::CountPixels(0, 200, 639, 479, 0), 0) << "particles die at the strip's edge";
}

// Particles that leave the strip in their first step still cost their four draws; none is made
// for them afterwards: 80 x (2 + 4) draws.
TEST_F(Effects, DebrisDrawsFourTimesPerParticleAliveAtItsTurn) {
  struct Case {
    Side side;
    i16 leftX, rightX;
  };
  const Case cases[] = {{Side::kRight, 305, 700}, {Side::kLeft, -100, 335}};
  for (const Case& c : cases) {
    zem::leftX = c.leftX;
    zem::rightX = c.rightX;
    zem::SeedRandom(0);
    combattest::DrawLog log;
    zem::DrawShipDebris(c.side);
    ASSERT_EQ(log.draws().size(), 480u);
    for (std::size_t k = 0; k < 160; ++k) {
      EXPECT_EQ(log.draws()[k].low, 2);
      EXPECT_EQ(log.draws()[k].high, 6);
    }
    for (std::size_t k = 160; k < 480; ++k) EXPECT_EQ(log.draws()[k].high, 100);
  }
}

TEST_F(Effects, DebrisOfAShipOnTheStrip) {
  platform::FilledBox(0, 0, 639, 479, 5);
  zem::SeedRandom(0);
  combattest::DrawLog log;
  zem::DrawShipDebris(Side::kRight);
  const std::size_t draws = log.draws().size();
  EXPECT_GT(draws, 480u);
  EXPECT_EQ((draws - 160) % 4, 0u);
  // Both shields erased, the ship's box cleared.
  EXPECT_EQ(platform::GetPixel(335 - 3 + 14, 90), 0);
  EXPECT_EQ(platform::GetPixel(305 + 3 - 14, 90), 0);
  EXPECT_TRUE(zemtest::AllPixels(325, 80, 345, 100, 0));
  // The walk goes on where the debris left it.
  const zem::i32 index = zem::randomIndex;
  EXPECT_EQ(index, static_cast<zem::i32>((draws - 1) % 119 + 1));
}

// --- the flicker of a picture's colours ---

// A flicker takes fifteen values of the free-running source, red, blue and green of each of the
// side's five attributes in turn, and sets each attribute to its colour value; on a screen that
// keeps no pixels the source moves on just the same.
TEST(Flicker, TakesFifteenValuesAndSetsTheSidesFiveAttributes) {
  struct Case {
    Side side;
    int first;
    bool pixelsKept;
  };
  const Case cases[] = {{Side::kLeft, 6, true}, {Side::kRight, 1, true}, {Side::kRight, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    const std::vector<float> values = SourceValues(16);
    platform::SetPixelsKept(c.pixelsKept);
    BattleRecord = combattest::QuietShips();
    zem::FlickerPicture(c.side);
    for (int k = 0; k < 5; ++k) {
      const auto value = [&](int n) {
        return zem::CosmeticValue(1, 60, values[static_cast<std::size_t>(3 * k + n)]);
      };
      EXPECT_EQ(platform::PaletteAttribute(c.first + k),
                value(0) + 256 * value(2) + 65536 * value(1))
          << k;
    }
    EXPECT_EQ(platform::RandomReal(), values[15]);
    platform::SetPixelsKept(true);
  }
}

}  // namespace
