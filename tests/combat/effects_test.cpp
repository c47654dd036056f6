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

// --- the flicker of a picture's colours ---

// The flicker as its behaviour reads: fifteen cosmetic values one by one, red, blue and green of
// each attribute, then each attribute set on its own.
void PlainFlicker(Side side) {
  if (!platform::PixelsKept()) return;
  const int first = side == Side::kRight ? 1 : 6;
  std::array<int, 15> values{};
  for (int& v : values) v = zem::CosmeticRandom(1, 60);
  for (std::size_t k = 0; k < 5; ++k) {
    const int red = values[3 * k];
    const int blue = values[3 * k + 1];
    const int green = values[3 * k + 2];
    platform::SetPaletteAttribute(static_cast<int>(first + k), red + 256 * green + 65536 * blue);
  }
}

using Palette = std::array<int32_t, 16>;

Palette PaletteNow() {
  Palette palette{};
  for (int a = 0; a < 16; ++a) palette[static_cast<std::size_t>(a)] = platform::PaletteAttribute(a);
  return palette;
}

// What a run of flickers leaves: the palette of every presented frame and at the end, the clock,
// the activity count and the next value of the free-running source.
struct Flickered {
  std::vector<Palette> framePalettes;
  Palette palette{};
  double clockSeconds = 0;
  uint64_t activity = 0;
  float nextReal = 0;
  bool operator==(const Flickered&) const = default;
};

void PlainRounds(Side side, int rounds) {
  for (int round = 0; round < rounds; ++round) PlainFlicker(side);
}
void FlickerAlone(Side side, int rounds) {
  for (int round = 0; round < rounds; ++round) zem::FlickerPicture(side);
}
void FlickerInRounds(Side side, int rounds) {
  zem::FlickerPictureRounds(side, rounds);
}

enum class FlickerSetting {
  kUnpaced,
  kUnpacedAndWatched,
  kPacedAndWatched,
  kFastForward,
  kNoPixels
};

Flickered FlickerMany(FlickerSetting setting, void (*flicker)(Side, int rounds)) {
  const bool paced = setting == FlickerSetting::kPacedAndWatched;
  const bool watched = paced || setting == FlickerSetting::kUnpacedAndWatched;
  platform::pacing::SetMode(paced ? platform::pacing::Mode::kModel : platform::pacing::Mode::kOff);
  zem::StartFreshRun({.stage = zem::FreshRunStage::kScreen, .pacing = zem::FreshRunPacing::kAsSet});
  BattleRecord = combattest::QuietShips();
  static std::vector<Palette>* frames = nullptr;
  Flickered out;
  frames = &out.framePalettes;
  if (watched) {
    platform::pacing::SetFrameObserver([](const uint8_t*, const int32_t* palette, double) {
      Palette shown{};
      std::copy(palette, palette + 16, shown.begin());
      frames->push_back(shown);
    });
  }
  if (setting == FlickerSetting::kFastForward) {
    // A held fast-forward key, taken up by the next tone.
    platform::headless::SetKeyScript("TAB");
    platform::KeyPoll();
    platform::ToneSound(100, 1);
  }
  if (setting == FlickerSetting::kNoPixels) platform::SetPixelsKept(false);
  // Some 1000 flickers of 5 attributes cross several frame times, at changing places in a
  // flicker; they come alone and in runs of rounds.
  const int rounds[] = {1, 10, 3, 0, 2};
  for (int k = 0; k < 300; ++k) flicker(k % 3 == 0 ? Side::kLeft : Side::kRight, rounds[k % 5]);
  out.palette = PaletteNow();
  out.clockSeconds = platform::pacing::VirtualSeconds();
  out.activity = platform::pacing::ActivityCount();
  out.nextReal = platform::RandomReal();
  platform::SetPixelsKept(true);
  platform::pacing::SetFrameObserver(nullptr);
  platform::pacing::SetMode(platform::pacing::Mode::kOff);
  return out;
}

// A flicker, alone or in rounds, leaves the palette, the clock and the source as the values taken
// one by one and the colours set one by one would, and every frame shows the same colours.
TEST(Flicker, TakesTheValuesAndSetsTheColoursAsOneByOne) {
  for (const FlickerSetting setting : {FlickerSetting::kUnpaced, FlickerSetting::kUnpacedAndWatched,
                                       FlickerSetting::kPacedAndWatched,
                                       FlickerSetting::kFastForward, FlickerSetting::kNoPixels}) {
    SCOPED_TRACE(static_cast<int>(setting));
    const Flickered plain = FlickerMany(setting, PlainRounds);
    EXPECT_EQ(FlickerMany(setting, FlickerAlone), plain);
    EXPECT_EQ(FlickerMany(setting, FlickerInRounds), plain);
    if (setting == FlickerSetting::kPacedAndWatched) {
      EXPECT_GE(plain.framePalettes.size(), 3u);
    }
    // The flicker shows, but not on a screen that keeps no pixels.
    combattest::StartRun();
    EXPECT_EQ(plain.palette == PaletteNow(), setting == FlickerSetting::kNoPixels);
  }
}

// A cosmetic value from the source's numerator is the one its real gives, for the spreads in use
// and any other, at the numerators where the scaled real lands on or next to a whole number.
TEST(Flicker, ACosmeticValueFromTheNumeratorIsTheOneFromItsReal) {
  const std::pair<i16, i16> bounds[] = {{1, 60}, {2, 11}, {1, 100}, {5, 5}, {11, 2}, {-300, 32000}};
  const uint32_t top = (1u << platform::kRandomRealBits) - 1;
  for (const auto& [lo, hi] : bounds) {
    const uint32_t spread = static_cast<uint32_t>(std::abs(hi - lo));
    std::vector<uint32_t> numerators = {0, 1, top, top - 1, 1u << 23};
    for (uint32_t m = 1; spread > 0 && m < spread; m += 1 + spread / 50) {
      // The numerators around the one at which spread x real reaches m.
      const auto at = static_cast<uint32_t>((static_cast<uint64_t>(m) << 24) / spread);
      for (uint32_t n : {at - 1, at, at + 1}) numerators.push_back(n & top);
    }
    for (const uint32_t n : numerators) {
      const float real = static_cast<float>(n) * (1.0f / 16777216.0f);
      EXPECT_EQ(zem::CosmeticValueOfNumerator(lo, hi, n), zem::CosmeticValue(lo, hi, real))
          << lo << ".." << hi << " at " << n;
    }
  }
}

// Passing over values leaves the source where taking them would.
TEST(Flicker, SkippingValuesLeavesTheSourceWhereTakingThemWould) {
  for (const int count : {-5, 0, 1, 2, 3, 135, 1000, (1 << 20) + 3}) {
    SCOPED_TRACE(count);
    combattest::StartRun();
    for (int k = 0; k < count; ++k) platform::RandomReal();
    const float taken = platform::RandomReal();
    combattest::StartRun();
    platform::SkipRandomReals(count);
    EXPECT_EQ(platform::RandomReal(), taken);
  }
}

// The numerators are the source's reals, in its order, sharing its state with RandomReal.
TEST(Flicker, TheNumeratorsAreTheSourcesReals) {
  combattest::StartRun();
  std::vector<float> reals(40);
  platform::RandomReals(reals.data(), 40);
  const float after = platform::RandomReal();
  combattest::StartRun();
  std::vector<uint32_t> numerators(40);
  platform::RandomNumerators(numerators.data(), 40);
  for (std::size_t k = 0; k < reals.size(); ++k) {
    EXPECT_EQ(static_cast<float>(numerators[k]) * (1.0f / 16777216.0f), reals[k]) << k;
  }
  EXPECT_EQ(platform::RandomReal(), after);
}

// Attributes set together are set, charged and skipped as one by one, at either end of the range.
TEST(Flicker, AttributesSetTogetherAsOneByOne) {
  const int firsts[] = {-3, 0, 6, 13, 16};
  const int32_t values[] = {0x010203, 0x3F3F3F, 0, 0x102030, 0x2A1507};
  for (const int first : firsts) {
    SCOPED_TRACE(first);
    combattest::StartRun();
    for (int k = 0; k < 5; ++k) platform::SetPaletteAttribute(first + k, values[k]);
    const Palette plainPalette = PaletteNow();
    const double plainClock = platform::pacing::VirtualSeconds();
    const uint64_t plainActivity = platform::pacing::ActivityCount();
    combattest::StartRun();
    platform::SetPaletteAttributes(first, values, 5);
    EXPECT_EQ(PaletteNow(), plainPalette);
    EXPECT_EQ(platform::pacing::VirtualSeconds(), plainClock);
    EXPECT_EQ(platform::pacing::ActivityCount(), plainActivity);
  }
}

}  // namespace
