// The pacing model: frames at 60 Hz of the virtual clock, the phosphor's persistence and decay,
// presents before tones and key waits, tone timing, fast-forward and the mode without pacing.
#include "platform/common/pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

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

}  // namespace
