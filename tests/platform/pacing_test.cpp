// The pacing model: frames at 60 Hz of the virtual clock, the phosphor's persistence and decay,
// presents before tones and key waits, tone timing, fast-forward and the mode without pacing.
#include "platform/common/pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/framebuffer.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

namespace pacing = platform::pacing;
namespace headless = platform::headless;

struct Frame {
  std::vector<uint8_t> attributes;
  double seconds;
  int At(int x, int y) const { return attributes[y * platform::kScreenWidth + x]; }
};

class PacingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PlatformStartRun();
    pacing::SetFrameObserver([this](const uint8_t* attributes, const int32_t*, double seconds) {
      frames.push_back(
          {{attributes, attributes + platform::kScreenWidth * platform::kScreenHeight}, seconds});
    });
    platform::ScreenSelectMode();
    pacing::PresentFrame();  // the blank screen of the mode select
    frames.clear();
  }
  void TearDown() override {
    pacing::SetFrameObserver({});
    pacing::SetMode(pacing::Mode::kModel);
  }
  // Draws short lines until the clock has advanced by `seconds`.
  static void DrawFor(double seconds) {
    const double end = pacing::VirtualSeconds() + seconds;
    for (int i = 0; pacing::VirtualSeconds() < end; ++i)
      platform::Line(0, i % 400, 5, i % 400, 1 + i % 15);
  }
  std::vector<Frame> frames;
};

TEST_F(PacingTest, DrawingPresentsOneFrameInEachSixtiethOfASecond) {
  const int64_t before = pacing::FramesPresented();
  DrawFor(1.0);
  ASSERT_GE(frames.size(), 59u);
  ASSERT_LE(frames.size(), 61u);
  std::set<long> intervals;
  for (const Frame& frame : frames) {
    EXPECT_TRUE(intervals.insert(std::lround(std::floor(frame.seconds * 60))).second)
        << "two frames in one interval at " << frame.seconds;
  }
  EXPECT_EQ(pacing::FramesPresented() - before, static_cast<int64_t>(frames.size()));
}

TEST_F(PacingTest, AnErasedPixelGlowsForTheDecayTimeAndThenFades) {
  platform::SetPixel(10, 10, 12);
  platform::SetPixel(10, 10, 0);  // drawn and erased between two frames
  platform::SetPixel(11, 10, 7);
  platform::SetPixel(11, 10, 12);
  platform::SetPixel(30, 30, 9);
  platform::ToneSilence(1);  // presents what was drawn so far
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames.back().At(10, 10), 12);
  EXPECT_EQ(frames.back().At(11, 10), 12);
  EXPECT_EQ(frames.back().At(30, 30), 9);
  const double erased = pacing::VirtualSeconds();
  platform::SetPixel(30, 30, 0);  // lit at the frame before, erased now
  platform::SetPixel(20, 20, 5);
  platform::ToneSilence(1);
  ASSERT_EQ(frames.size(), 2u);
  ASSERT_LT(frames.back().seconds - erased, pacing::kPhosphorDecaySeconds);
  EXPECT_EQ(frames.back().At(30, 30), 9);
  EXPECT_EQ(frames.back().At(10, 10), 12);
  EXPECT_EQ(frames.back().At(20, 20), 5);
  EXPECT_EQ(platform::GetPixel(10, 10), 0);  // the screen itself keeps no glow
  EXPECT_EQ(platform::GetPixel(30, 30), 0);
  // Once the decay time has passed, the next frame shows them dark.
  while (pacing::VirtualSeconds() - erased < pacing::kPhosphorDecaySeconds)
    platform::BusyPause(100);
  platform::SetPixel(21, 20, 5);
  platform::ToneSilence(1);
  ASSERT_EQ(frames.size(), 3u);
  ASSERT_GE(frames.back().seconds - erased, pacing::kPhosphorDecaySeconds);
  EXPECT_EQ(frames.back().At(30, 30), 0);
  EXPECT_EQ(frames.back().At(10, 10), 0);
  EXPECT_EQ(frames.back().At(20, 20), 5);
}

TEST_F(PacingTest, EveryWayOfErasingLeavesTheGlowAndAClearOfTheScreenLeavesNone) {
  const auto drawAll = [](int colour) {
    platform::Line(100, 100, 140, 120, colour);
    platform::Circle(200, 200, 10, colour);
    platform::Box(300, 300, 320, 310, colour);
    platform::FilledBox(400, 100, 410, 104, colour);
    platform::TextSetColour(colour);
    platform::TextLocate(20, 5);
    platform::TextWrite("#");
  };
  drawAll(9);
  pacing::PresentFrame();
  const Frame lit = frames.back();
  drawAll(0);
  pacing::PresentFrame();
  EXPECT_EQ(frames.back().attributes, lit.attributes);
  drawAll(9);
  pacing::PresentFrame();
  platform::ScreenClear(0);
  pacing::PresentFrame();
  EXPECT_EQ(std::count(frames.back().attributes.begin(), frames.back().attributes.end(), 0),
            platform::kScreenWidth * platform::kScreenHeight);
}

TEST_F(PacingTest, TonesAndPausesPresentFirstOnlyWhenSomethingWasDrawn) {
  platform::ToneSound(1000, 3);
  platform::BusyPause(10);
  EXPECT_TRUE(frames.empty());
  platform::SetPixel(1, 1, 3);
  platform::BusyPause(10);
  EXPECT_EQ(frames.size(), 1u);
}

TEST_F(PacingTest, AToneRunsItsPeriodsOnTheClockAndIsLoggedFromItsStart) {
  const double start = pacing::VirtualSeconds();
  platform::ToneSound(1760, 6);
  platform::ToneSilence(1);
  platform::ToneSound(1976, 0);  // no time, no sound
  platform::ToneSilence(-3);
  const double period = platform::kTimerPeriodSeconds;
  EXPECT_NEAR(pacing::VirtualSeconds() - start, 7 * period, 1e-12);
  const auto& tones = headless::Tones();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].frequencyHz, 1760);
  EXPECT_EQ(tones[0].periods, 6);
  EXPECT_NEAR(tones[0].startSeconds, start, 1e-12);
  EXPECT_EQ(tones[1].frequencyHz, 0);
  EXPECT_EQ(tones[1].periods, 1);
  EXPECT_NEAR(tones[1].startSeconds, start + 6 * period, 1e-12);
}

TEST_F(PacingTest, WithTheToneLogOffTonesStillRunOnTheClockAndNoneIsLogged) {
  headless::SetToneLogKept(false);
  const double start = pacing::VirtualSeconds();
  platform::ToneSound(1760, 6);
  platform::ToneSilence(1);
  const double off = pacing::VirtualSeconds() - start;
  const std::size_t logged = headless::Tones().size();
  headless::SetToneLogKept(true);  // a setting: the next test must find it as it was
  EXPECT_NEAR(off, 7 * platform::kTimerPeriodSeconds, 1e-12);
  EXPECT_EQ(logged, 0u);
  platform::ToneSound(1760, 6);
  EXPECT_EQ(headless::Tones().size(), 1u);
}

TEST_F(PacingTest, FastForwardRunsTheClockTenTimesFasterAndCutsTonesToOnePeriod) {
  const auto drawingCost = [] {
    const double start = pacing::VirtualSeconds();
    for (int i = 0; i < 100; ++i) platform::Line(0, 0, 100, 50, 3);
    return pacing::VirtualSeconds() - start;
  };
  const double normal = drawingCost();
  ASSERT_TRUE(headless::SetKeyScript("TAB"));
  platform::KeyPoll();  // takes TAB
  platform::ToneSound(440, 50);
  EXPECT_EQ(headless::Tones().back().periods, 1);
  EXPECT_NEAR(drawingCost(), normal / 10, normal * 1e-9);
}

// A million points of 57 us each are 57 s on the clock, not 57 s and the rounding of a million
// additions; the tones' periods join them once.
TEST_F(PacingTest, TheClockIsTheExactSumOfItsChargesHoweverManyThereAre) {
  pacing::SetMode(pacing::Mode::kOff);
  pacing::ResetClock();
  platform::SetPixel(0, 100, 1);
  const int64_t pointNanoseconds = std::llround(pacing::VirtualSeconds() * 1e9);
  ASSERT_GT(pointNanoseconds, 0);
  pacing::ResetClock();
  const int64_t pointsNanoseconds = 1'000'000 * pointNanoseconds;
  for (int i = 0; i < 1'000'000; ++i) platform::SetPixel(i % 640, 100, 1 + i % 15);
  const double pointsSeconds = static_cast<double>(pointsNanoseconds) / 1e9;
  EXPECT_EQ(pacing::VirtualSeconds(), pointsSeconds);
  platform::ToneSound(440, 3);
  EXPECT_EQ(pacing::VirtualSeconds(), pointsSeconds + 3 * platform::kTimerPeriodSeconds);
}

TEST_F(PacingTest, AKeyWaitShowsEverythingDrawnAndNotWhatWasErased) {
  ASSERT_TRUE(headless::SetKeyScript("x"));
  platform::SetPixel(3, 4, 9);
  platform::SetPixel(3, 4, 0);
  platform::SetPixel(5, 4, 2);
  EXPECT_EQ(platform::KeyPoll().kind, platform::KeyKind::kNone);
  EXPECT_EQ(platform::KeyPoll().code, 'x');  // only waiting: the frame is shown first
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front().At(3, 4), 9);
  EXPECT_EQ(frames.back().At(3, 4), 0);
  EXPECT_EQ(frames.back().At(5, 4), 2);
}

TEST_F(PacingTest, WithoutPacingOnlyExplicitPresentsHappen) {
  pacing::SetMode(pacing::Mode::kOff);
  DrawFor(1.0);
  platform::ToneSound(500, 10);
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(headless::Tones().size(), 1u);
  pacing::PresentFrame();
  EXPECT_EQ(frames.size(), 1u);
}

TEST_F(PacingTest, NothingIsPresentedBeforeTheModeIsSelectedAndANewRunStartsTheClockAgain) {
  DrawFor(0.1);
  ASSERT_FALSE(frames.empty());
  platform::PlatformStartRun();
  EXPECT_EQ(pacing::VirtualSeconds(), 0.0);
  EXPECT_EQ(pacing::FramesPresented(), 0);
  frames.clear();
  DrawFor(0.1);
  platform::ToneSilence(1);
  EXPECT_TRUE(frames.empty());
}

// What a stretch of drawing leaves: the screen and its phosphor, the clock and the counts, the
// frames presented, the text cursor, the current point, the tones, the results of the calls and
// where the free-running source stands.
struct DrawnOutcome {
  std::vector<uint8_t> pixels, glow;
  std::vector<double> darkSince;
  double seconds = 0;
  int64_t pixelsWritten = 0;
  uint64_t activity = 0;
  std::vector<Frame> frames;
  int textRow = 0, textColumn = 0;
  platform::Point current;
  std::vector<std::pair<int, int>> tones;  // frequency, periods
  std::vector<int> results;  // what the calls gave: images refused, the cursor, the palette
  std::vector<int> reads;    // the pixels read back
  float nextReal = 0;
};

// A scene of drawing: every kind of call, in and off the screen, over and into text, erasing
// what was lit, with tones, reads and refused images among them. What the calls give back goes
// to the outcome.
using Scene = void (*)(DrawnOutcome& out);

const uint16_t kImage[] = {9,      2,      0x1234, 0xFFFF, 0x00F0, 0x8001, 0x5AA5, 0x0F0F, 0x3C3C,
                           0xC3C3, 0x1111, 0x7777, 0x2222, 0x9999, 0xABCD, 0x4321, 0x0101, 0xEEEE};

void Shapes(DrawnOutcome& out) {
  platform::FilledBox(100, 60, 300, 200, 9);
  platform::Line(0, 0, 639, 479, 12);
  platform::Line(-50, 90, 700, 95, 14);
  platform::Line(320, 240, 320, 240, 3);
  platform::Box(600, 400, 700, 500, 5);
  platform::Circle(150, 90, 14, 13);
  platform::Circle(5, 5, 32, 11);
  platform::Circle(150, 90, 14, 0);
  platform::SetPixel(120, 70, 0);
  out.reads.push_back(platform::GetPixel(120, 71));
  out.reads.push_back(platform::GetPixel(-1, 3));
  platform::ToneSound(440, 3);
  platform::FilledBox(290, 190, 100, 60, 0);
  platform::BusyPause(800);
}

void Text(DrawnOutcome& out) {
  platform::TextSetColour(11);
  platform::TextLocate(17, 27);
  platform::TextWrite(" 100 ");
  platform::TextWrite("%   ");
  platform::FilledBox(200, 256, 240, 270, 12);  // over the cells just written
  platform::TextLocate(30, 75);
  platform::TextWrite("wraps and scrolls");
  platform::TextLineEnd();
  platform::TextSetColour(0);
  platform::TextLocate(1, 1);
  platform::TextWrite("ink 0");
  out.results.push_back(platform::TextRow());
  out.results.push_back(platform::TextColumn());
  platform::ToneSilence(2);
}

void ImagesAndPalette(DrawnOutcome& out) {
  out.results.push_back(static_cast<int>(platform::PutImage(10, 250, kImage, std::size(kImage))));
  out.results.push_back(static_cast<int>(platform::PutImage(635, 250, kImage, std::size(kImage))));
  out.results.push_back(static_cast<int>(platform::PutImage(-1, 0, kImage, std::size(kImage))));
  out.results.push_back(static_cast<int>(platform::PutImage(10, 250, kImage, 5)));
  platform::SetPaletteAttribute(6, 0x102030);
  out.results.push_back(platform::PaletteAttribute(6));
  for (int k = 0; k < 3; ++k)
    out.results.push_back(static_cast<int>(platform::RandomReal() * 1000));
  platform::ScreenClear(4);
  platform::SetPixel(700, -3, 2);
  platform::ToneSound(0, 1);
}

// A long animation of points that are set, erased and moved, as the particle effects make them,
// across several frame times.
void Particles(DrawnOutcome& out) {
  platform::FilledBox(0, 0, 639, 199, 5);
  for (int t = 0; t < 300; ++t) {
    platform::AnimationStep();
    for (int p = 0; p < 20; ++p) {
      const int x = 300 + (p - 10) * t / 4, y = 100 + (p % 7 - 3) * t / 5;
      platform::SetPixel(x - 1, y, 0);
      platform::SetPixel(x, y, 15);
    }
  }
  out.reads.push_back(platform::GetPixel(300, 100));
}

struct Setting {
  const char* what;
  bool pixelsKept;
  pacing::Mode mode;
  bool observed;  // a frame observer is set
};
const Setting kPlayer = {"the player's screen", true, pacing::Mode::kModel, true};

DrawnOutcome DrawScene(Scene scene, const Setting& setting) {
  platform::PlatformStartRun();
  platform::SetPixelsKept(setting.pixelsKept);
  pacing::SetMode(setting.mode);
  DrawnOutcome out;
  if (setting.observed) {
    pacing::SetFrameObserver([&out](const uint8_t* attributes, const int32_t*, double seconds) {
      out.frames.push_back(
          {{attributes, attributes + platform::kScreenWidth * platform::kScreenHeight}, seconds});
    });
  }
  headless::ClearTones();
  platform::ScreenSelectMode();
  scene(out);
  pacing::SetFrameObserver({});
  const auto& screen = platform::internal::screen;
  constexpr int kPixels = platform::internal::kPixelCount;
  out.pixels.assign(screen.pixels, screen.pixels + kPixels);
  out.glow.assign(screen.glow, screen.glow + kPixels);
  out.darkSince.assign(screen.darkSince, screen.darkSince + kPixels);
  out.seconds = pacing::VirtualSeconds();
  out.pixelsWritten = pacing::PixelsWritten();
  out.activity = pacing::ActivityCount();
  out.textRow = platform::TextRow();
  out.textColumn = platform::TextColumn();
  out.current = platform::CurrentPoint();
  for (const headless::ToneRecord& tone : headless::Tones()) {
    out.tones.emplace_back(tone.frequencyHz, tone.periods);
  }
  out.nextReal = platform::RandomReal();
  platform::SetPixelsKept(true);
  pacing::SetMode(pacing::Mode::kModel);
  return out;
}

// The ways the platform makes a call cheap against the player's screen, where every call stores
// and paces: without the pacing model the same pixels are stored and charged; without a frame
// observer the phosphor is not kept either; on a screen that keeps no pixels the calls store
// nothing and the clock stands still, but they still give their results, move the cursor and
// the current point, sound their tones in order and count as activity. Each scene is drawn in
// each way and against the player's screen.
TEST(PlatformWays, EachWayOfMakingTheCallsCheapLeavesWhatItMustOfThePlayersScreen) {
  const Scene scenes[] = {Shapes, Text, ImagesAndPalette, Particles};
  const Setting ways[] = {{"without the pacing model", true, pacing::Mode::kOff, true},
                          {"with nothing to show it", true, pacing::Mode::kOff, false},
                          {"without pixels", false, pacing::Mode::kModel, true},
                          {"without pixels or pacing", false, pacing::Mode::kOff, false}};
  for (std::size_t s = 0; s < std::size(scenes); ++s) {
    const DrawnOutcome player = DrawScene(scenes[s], kPlayer);
    ASSERT_FALSE(player.frames.empty()) << "scene " << s;
    for (const Setting& way : ways) {
      SCOPED_TRACE(testing::Message() << "scene " << s << ", " << way.what);
      const DrawnOutcome cheap = DrawScene(scenes[s], way);
      EXPECT_EQ(cheap.results, player.results);
      EXPECT_EQ(cheap.textRow, player.textRow);
      EXPECT_EQ(cheap.textColumn, player.textColumn);
      EXPECT_EQ(cheap.current.x, player.current.x);
      EXPECT_EQ(cheap.current.y, player.current.y);
      EXPECT_EQ(cheap.tones, player.tones);
      EXPECT_EQ(cheap.activity, player.activity);
      EXPECT_EQ(cheap.nextReal, player.nextReal);
      if (way.pixelsKept) {
        EXPECT_TRUE(cheap.pixels == player.pixels);
        EXPECT_EQ(cheap.seconds, player.seconds);
        EXPECT_EQ(cheap.pixelsWritten, player.pixelsWritten);
        EXPECT_TRUE(cheap.frames.empty());
        EXPECT_EQ(cheap.reads, player.reads);
        if (way.observed) {
          // What glows fades only at a present, which comes only with the pacing model.
          EXPECT_TRUE(cheap.darkSince == player.darkSince);
        } else {
          EXPECT_TRUE(
              std::all_of(cheap.glow.begin(), cheap.glow.end(), [](uint8_t g) { return g == 0; }));
        }
      } else {
        EXPECT_TRUE(
            std::all_of(cheap.reads.begin(), cheap.reads.end(), [](int p) { return p == 0; }));
        EXPECT_TRUE(std::all_of(cheap.pixels.begin(), cheap.pixels.end(),
                                [](uint8_t p) { return p == 0; }));
        EXPECT_EQ(cheap.seconds, 0.0);
        EXPECT_EQ(cheap.pixelsWritten, 0);
        EXPECT_TRUE(cheap.frames.empty());
      }
    }
  }
}

// A circle in colour 0 over lit pixels leaves each of them glowing in the colour it had, from the
// clock of the moment it went dark; the pixels it did not cover glow not at all. Radii that are
// drawn again and again and larger ones alike.
TEST_F(PacingTest, AnErasingCircleLeavesWhatItErasesGlowing) {
  const auto& screen = platform::internal::screen;
  for (const int r : {0, 5, 14, 32, 33, 60}) {
    SCOPED_TRACE(r);
    platform::ScreenClear(0);
    platform::FilledBox(200, 100, 440, 380, 9);
    const double dark = pacing::VirtualSeconds();
    platform::Circle(320, 240, r, 0);
    std::set<int> erased;
    for (int y = 100; y <= 380; ++y) {
      for (int x = 200; x <= 440; ++x) {
        if (platform::GetPixel(x, y) == 0) erased.insert(y * platform::kScreenWidth + x);
      }
    }
    ASSERT_FALSE(erased.empty());
    for (int i = 0; i < platform::internal::kPixelCount; ++i) {
      if (erased.count(i)) {
        EXPECT_EQ(screen.glow[i], 9) << i;
        EXPECT_EQ(screen.darkSince[i], dark) << i;
      } else {
        EXPECT_EQ(screen.glow[i], 0) << i;
      }
    }
  }
}

}  // namespace
