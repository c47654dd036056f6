// The cosmetic source, explosions and the destruction debris.
#include "viewer/presentation/effects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "platform/common/pacing.h"
#include "platform/platform.h"
#include "tests/combat/combat_fixture.h"
#include "tests/support/screen_fixtures.h"
#include "viewer/combat/debris.h"
#include "viewer/combat/random.h"
#include "viewer/core/state.h"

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

// What a ship's debris leaves behind, as far as anything after it can tell: the screen, the
// walk, the draw count, the pacing clock and the frames it presented on the way.
struct DebrisOutcome {
  std::vector<uint8_t> screen;
  zem::i32 index = 0;
  int64_t draws = 0;
  double seconds = 0;
  int64_t pixels = 0;
  int64_t frames = 0;
  std::size_t framesHash = 0;
  platform::Point current;
};

DebrisOutcome DebrisOf(Side side, zem::i32 seed, bool watched, bool pixelsKept) {
  combattest::StartRun();
  platform::SetPixelsKept(pixelsKept);
  BattleRecord = combattest::QuietShips();
  zem::leftX = side == Side::kLeft ? 20 : 305;
  zem::rightX = 335;
  platform::FilledBox(0, 0, 639, 199, 5);
  DebrisOutcome out;
  namespace pacing = platform::pacing;
  // Frames fall due by the clock, as in the player's run.
  pacing::SetMode(pacing::Mode::kModel);
  pacing::SetFrameObserver([&out](const uint8_t* attributes, const int32_t*, double) {
    ++out.frames;
    const std::string_view frame(reinterpret_cast<const char*>(attributes),
                                 platform::kScreenWidth * platform::kScreenHeight);
    out.framesHash = out.framesHash * 31 + std::hash<std::string_view>{}(frame);
  });
  zem::SeedRandom(seed);
  const int64_t drawsBefore = zem::randomDrawsMade;
  {
    std::optional<combattest::DrawLog> log;
    if (watched) log.emplace();
    zem::DrawShipDebris(side);
  }
  pacing::SetFrameObserver({});
  pacing::SetMode(pacing::Mode::kOff);
  out.draws = zem::randomDrawsMade - drawsBefore;
  out.index = zem::randomIndex;
  out.seconds = pacing::VirtualSeconds();
  out.pixels = pacing::PixelsWritten();
  out.current = platform::CurrentPoint();
  const uint8_t* screen = platform::Framebuffer();
  out.screen.assign(screen, screen + platform::kScreenWidth * platform::kScreenHeight);
  platform::SetPixelsKept(true);
  return out;
}

// Nobody watching the draws lets the debris take them from a table; the particles, their
// pixels, the clock's charges, the frames and the walk must come out as when every draw is
// watched. Seeds put the walk's wrap at different particles; the left ship's debris runs into
// the strip's edge early.
TEST_F(Effects, DebrisUnwatchedEndsAsDebrisWatched) {
  struct Case {
    Side side;
    zem::i32 seed;
    bool pixelsKept;
  };
  const Case cases[] = {{Side::kRight, 0, true},   {Side::kRight, 37, true},
                        {Side::kRight, 118, true}, {Side::kRight, 500, true},
                        {Side::kLeft, -1, true},   {Side::kLeft, 90, true},
                        {Side::kRight, 37, false}, {Side::kLeft, 5, false}};
  for (const Case& c : cases) {
    const DebrisOutcome watched = DebrisOf(c.side, c.seed, true, c.pixelsKept);
    const DebrisOutcome unwatched = DebrisOf(c.side, c.seed, false, c.pixelsKept);
    const auto side = c.side == Side::kLeft ? "left" : "right";
    EXPECT_GT(watched.draws, 480) << side << " " << c.seed;
    EXPECT_EQ(unwatched.draws, watched.draws) << side << " " << c.seed;
    EXPECT_EQ(unwatched.index, watched.index) << side << " " << c.seed;
    EXPECT_TRUE(unwatched.screen == watched.screen) << side << " " << c.seed;
    if (!c.pixelsKept) continue;
    EXPECT_GT(watched.frames, 0) << side << " " << c.seed;
    EXPECT_EQ(unwatched.frames, watched.frames) << side << " " << c.seed;
    EXPECT_EQ(unwatched.framesHash, watched.framesHash) << side << " " << c.seed;
    EXPECT_EQ(unwatched.seconds, watched.seconds) << side << " " << c.seed;
    EXPECT_EQ(unwatched.pixels, watched.pixels) << side << " " << c.seed;
    EXPECT_EQ(unwatched.current.x, watched.current.x) << side << " " << c.seed;
    EXPECT_EQ(unwatched.current.y, watched.current.y) << side << " " << c.seed;
  }
}

}  // namespace
