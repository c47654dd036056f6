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
  const auto& point = pacing::kCosts[static_cast<int>(pacing::Work::kPoint)];
  const int64_t pointsNanoseconds =
      1'000'000 * (point.perCallNanoseconds + point.perUnitNanoseconds);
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

// The text each cell is known to hold (0 where none is): a cell marked as under a bar holds no
// known text. Fails the test when a cell's known bit and its key disagree.
std::vector<uint16_t> KnownText() {
  namespace internal = platform::internal;
  std::vector<uint16_t> keys;
  for (int row = 0; row < platform::kTextRows; ++row) {
    for (int column = 0; column < platform::kTextColumns; ++column) {
      const uint16_t key = internal::cellKeys[row][column];
      const bool known = (internal::knownColumns[row][column >> 6] >> (column & 63)) & 1;
      EXPECT_EQ(known, key != 0) << "cell " << row << "," << column;
      if (known) {
        EXPECT_TRUE((internal::rowsWithKnownCells >> row) & 1) << "row " << row;
      }
      keys.push_back(key & 0x8000 ? key : 0);
    }
  }
  return keys;
}

// What a stretch of drawing leaves: the screen, its phosphor and text cells, the clock and the
// counts, and the frames presented. Two ways of drawing the same thing must leave the same.
struct DrawnOutcome {
  std::vector<uint8_t> pixels, glow;
  std::vector<double> darkSince;
  std::vector<uint16_t> textKeys;
  double seconds = 0;
  int64_t pixelsWritten = 0, framesPresented = 0;
  int64_t framesDuring = 0;  // presented while the drawing compared was made
  uint64_t activity = 0;
  std::vector<Frame> frames;
};

DrawnOutcome TakeDrawnOutcome(int64_t framesDuring, std::vector<Frame> frames) {
  const auto& screen = platform::internal::screen;
  constexpr int kPixels = platform::internal::kPixelCount;
  return {{screen.pixels, screen.pixels + kPixels},
          {screen.glow, screen.glow + kPixels},
          {screen.darkSince, screen.darkSince + kPixels},
          KnownText(),
          pacing::VirtualSeconds(),
          pacing::PixelsWritten(),
          pacing::FramesPresented(),
          framesDuring,
          pacing::ActivityCount(),
          std::move(frames)};
}

void ExpectSameDrawnOutcome(const DrawnOutcome& a, const DrawnOutcome& b) {
  EXPECT_TRUE(a.pixels == b.pixels);
  EXPECT_TRUE(a.glow == b.glow);
  EXPECT_TRUE(a.darkSince == b.darkSince);
  EXPECT_TRUE(a.textKeys == b.textKeys);
  EXPECT_EQ(a.seconds, b.seconds);
  EXPECT_EQ(a.pixelsWritten, b.pixelsWritten);
  EXPECT_EQ(a.framesPresented, b.framesPresented);
  EXPECT_EQ(a.framesDuring, b.framesDuring);
  EXPECT_EQ(a.activity, b.activity);
  ASSERT_EQ(a.frames.size(), b.frames.size());
  for (std::size_t i = 0; i < a.frames.size(); ++i) {
    EXPECT_TRUE(a.frames[i].attributes == b.frames[i].attributes) << i;
    EXPECT_EQ(a.frames[i].seconds, b.frames[i].seconds) << i;
  }
}

// A bar is its two filled boxes: the same pixels, phosphor, text cells, clock, counts and frames,
// with the pacing model and without, with a frame observer and without, whether a frame falls due
// between the two boxes or not. The beam bars (charges as a battle file may give them) and bars
// off the screen, in colour 0 and with corners the other way round.
TEST_F(PacingTest, ABarLeavesExactlyWhatItsTwoFilledBoxesLeave) {
  struct Bar {
    int left, top, right, bottom, colour, fillRight, fillColour;
  };
  std::vector<Bar> bars;
  for (const int x0 : {100, 420}) {
    for (const int top :
         {372, 399}) {  // the first beam's bar, and the tenth's across two cell rows
      for (const int charge : {-1, 0, 1, 50, 100, 101, 102, 32767, -32768}) {
        bars.push_back({x0, top, x0 + 101, top + 1, 12, x0 + charge, 11});
      }
    }
  }
  const Bar others[] = {
      {201, 373, 100, 372, 12, 150, 11},  // corners the other way round
      {600, 470, 700, 490, 12, 650, 11},  // off the right and bottom edges
      {-30, -4, 40, 3, 12, 10, 11},       // off the left and top edges
      {0, 0, 639, 479, 12, 319, 11},      // the whole screen
      {0, 0, 5, 1, 12, 2, 11},            // shorter than sixteen pixels
      {300, 360, 420, 390, 0, 350, 11},   // the bar in colour 0
      {300, 360, 420, 390, 12, 350, 0},   // the fill in colour 0
      {300, 360, 420, 390, 12, 350, 16},  // colour 16 stands for 0
      {300, 360, 420, 390, 28, 330, 27},  // only the low four bits count
  };
  bars.insert(bars.end(), std::begin(others), std::end(others));

  // Draws single points until the next frame time is less than `seconds` ahead.
  const auto drawUntilFrameTimeWithin = [](double seconds) {
    for (;;) {
      const double now = pacing::VirtualSeconds();
      if (std::floor(now * 60 + 1) / 60 - now < seconds) return;
      platform::SetPixel(639, 0, 5);
    }
  };
  const auto replay = [&](const Bar& bar, pacing::Mode mode, bool observed, double frameWithin,
                          bool asBar) {
    platform::PlatformStartRun();
    pacing::SetMode(mode);
    if (!observed) pacing::SetFrameObserver({});
    platform::ScreenSelectMode();
    frames.clear();
    platform::FilledBox(280, 350, 440, 395, 9);  // lit pixels for colour 0 to erase
    platform::FilledBox(90, 370, 530, 402, 10);
    for (int row = 22; row <= 27; ++row) {  // known cells under the bars and beside them
      platform::TextLocate(row, 1);
      platform::TextWrite(std::string(80, 'A'));
    }
    platform::TextLocate(1, 1);
    platform::TextWrite("AB");
    drawUntilFrameTimeWithin(frameWithin);
    const int64_t framesBefore = pacing::FramesPresented();
    if (asBar) {
      platform::FilledBar(bar.left, bar.top, bar.right, bar.bottom, bar.colour, bar.fillRight,
                          bar.fillColour);
    } else {
      platform::FilledBox(bar.left, bar.top, bar.right, bar.bottom, bar.colour);
      platform::FilledBox(bar.left, bar.top, bar.fillRight, bar.bottom, bar.fillColour);
    }
    const int64_t framesDuringBar = pacing::FramesPresented() - framesBefore;
    platform::TextLocate(24, 14);
    platform::TextWrite("A");  // repaints only a cell that is no longer known
    platform::TextLocate(24, 70);
    platform::TextWrite("A");
    pacing::PresentFrame();
    DrawnOutcome outcome = TakeDrawnOutcome(framesDuringBar, frames);
    SetUp();  // the observer back, for the next replay
    return outcome;
  };
  for (const Bar& bar : bars) {
    for (const pacing::Mode mode : {pacing::Mode::kModel, pacing::Mode::kOff}) {
      for (const bool observed : {true, false}) {
        // A frame time 150 us ahead (the first box's charge passes it) and one 10 ms ahead.
        for (const double frameWithin : {150e-6, 10e-3}) {
          SCOPED_TRACE(testing::Message()
                       << "bar " << bar.left << "," << bar.top << " to " << bar.right << ","
                       << bar.bottom << " fill to " << bar.fillRight << " colours " << bar.colour
                       << "," << bar.fillColour << " mode " << static_cast<int>(mode)
                       << (observed ? " observed" : "") << " frame within " << frameWithin);
          const DrawnOutcome boxes = replay(bar, mode, observed, frameWithin, false);
          const DrawnOutcome barDrawn = replay(bar, mode, observed, frameWithin, true);
          if (mode == pacing::Mode::kModel && frameWithin < 1e-3) {
            ASSERT_GE(boxes.framesDuring, 1);
          }
          ExpectSameDrawnOutcome(boxes, barDrawn);
        }
      }
    }
  }
}

// Two of the stores the mixed-operation tests below put between the drawing they test: one
// character in a text cell, and an image of eight by two pixels whose four planes' bytes of both
// rows come from two random words.
void WriteOneCell(int row, int column, int code, int colour) {
  platform::TextLocate(row, column);
  platform::TextSetColour(colour);
  platform::TextWrite(std::string(1, static_cast<char>(code)));
}

void PutTwoRowImage(int x, int y, int wordA, int wordB) {
  const uint16_t words[] = {8,
                            2,
                            static_cast<uint16_t>(wordA),
                            static_cast<uint16_t>(wordB),
                            static_cast<uint16_t>(wordB),
                            static_cast<uint16_t>(wordA)};
  platform::PutImage(x, y, words, std::size(words));
}

// The beam bars are drawn again in every step over whatever the step drew around them. Drawn as
// bars or as their two boxes, a long run of bar draws (charges creeping up, falling back and
// going past either end; bars moved, overlapping, taller or in other colours) mixed with every
// other kind of store into and around them leaves the same screen, text and clock throughout.
TEST_F(PacingTest, BarsDrawnAgainAmidOtherDrawingLeaveWhatTheirBoxesLeave) {
  enum class Kind { kBar, kPixel, kLine, kText, kBox, kCircle, kImage, kClear, kUnkept };
  struct Op {
    Kind kind;
    int a, b, c, d, colour, fillRight, fillColour;
  };
  std::mt19937 random(20261221);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::vector<Op> ops;
  int charges[2][11] = {};
  for (int n = 0; n < 4000; ++n) {
    const int roll = pick(0, 99);
    if (roll < 90) {
      const int side = pick(0, 1), beam = pick(1, 10);
      int& charge = charges[side][beam];
      const int change = pick(0, 99);
      if (change < 80) {
        charge = std::min(charge + pick(0, 1), 100);
      } else if (change < 84) {
        charge += pick(2, 5);
      } else if (change < 88) {
        charge = 0;
      } else if (change < 94) {
        charge -= pick(1, 6);
      } else {
        charge = pick(-3, 105);
      }
      int left = side == 0 ? 100 : 420, top = 369 + 3 * beam, bottom = top + 1;
      int colour = 12, fillColour = 11;
      const int odd = pick(0, 199);
      if (odd == 0) left += 3;                          // moved along its row
      if (odd >= 1 && odd <= 3) top += 1, bottom += 1;  // over the next bar
      if (odd == 4) bottom += 1;                        // three rows
      if (odd == 5) top = bottom;                       // one row
      if (odd == 6) colour = 9, fillColour = 10;        // other colours
      if (odd == 7) colour = 0;                         // colour 0
      ops.push_back({Kind::kBar, left, top, left + 101, bottom, colour, left + charge, fillColour});
    } else {
      const int x = pick(90, 530), y = pick(360, 410), colour = pick(0, 15);
      if (roll < 92) {
        ops.push_back({Kind::kPixel, x, y, 0, 0, colour, 0, 0});
      } else if (roll < 93) {
        ops.push_back({Kind::kLine, x, y, pick(90, 530), pick(360, 410), colour, 0, 0});
      } else if (roll < 95) {
        ops.push_back({Kind::kText, pick(22, 26), pick(10, 70), pick(32, 126), 0, colour, 0, 0});
      } else if (roll < 96) {
        ops.push_back({Kind::kBox, x, y, x + pick(0, 20), y + pick(0, 4), colour, 0, 0});
      } else if (roll < 97) {
        ops.push_back({Kind::kCircle, x, y, pick(0, 12), 0, colour, 0, 0});
      } else if (roll < 98) {
        ops.push_back({Kind::kImage, x, y, pick(0, 0xFFFF), pick(0, 0xFFFF), 0, 0, 0});
      } else if (pick(0, 9) < 5) {
        ops.push_back({Kind::kClear, 0, 0, 0, 0, colour, 0, 0});
      } else {
        ops.push_back({Kind::kUnkept, 0, 0, 0, 0, 0, 0, 0});
      }
    }
  }
  const auto run = [&](const Op& op, bool asBar) {
    switch (op.kind) {
      case Kind::kBar:
        if (asBar) {
          platform::FilledBar(op.a, op.b, op.c, op.d, op.colour, op.fillRight, op.fillColour);
        } else {
          platform::FilledBox(op.a, op.b, op.c, op.d, op.colour);
          platform::FilledBox(op.a, op.b, op.fillRight, op.d, op.fillColour);
        }
        break;
      case Kind::kPixel:
        platform::SetPixel(op.a, op.b, op.colour);
        break;
      case Kind::kLine:
        platform::Line(op.a, op.b, op.c, op.d, op.colour);
        break;
      case Kind::kText:
        WriteOneCell(op.a, op.b, op.c, op.colour);
        break;
      case Kind::kBox:
        platform::FilledBox(op.a, op.b, op.c, op.d, op.colour);
        break;
      case Kind::kCircle:
        platform::Circle(op.a, op.b, op.c, op.colour);
        break;
      case Kind::kImage:
        PutTwoRowImage(op.a, op.b, op.c, op.d);
        break;
      case Kind::kClear:
        platform::ScreenClear(op.colour);
        break;
      case Kind::kUnkept:
        platform::SetPixelsKept(false);
        platform::FilledBar(100, 372, 201, 373, 12, 150, 11);
        platform::SetPixelsKept(true);
        break;
    }
  };
  struct Checkpoint {
    std::vector<uint8_t> pixels;
    std::vector<uint16_t> textKeys;
    double seconds;
    int64_t pixelsWritten;
  };
  for (const bool observed : {false, true}) {
    SCOPED_TRACE(observed ? "with a frame observer" : "without a frame observer");
    const auto replay = [&](bool asBar) {
      platform::PlatformStartRun();
      pacing::SetMode(pacing::Mode::kOff);
      if (!observed) pacing::SetFrameObserver({});
      platform::ScreenSelectMode();
      platform::FilledBox(90, 365, 530, 405, 7);
      std::vector<Checkpoint> checkpoints;
      for (std::size_t n = 0; n < ops.size(); ++n) {
        run(ops[n], asBar);
        if (n % 8 == 7 || n + 1 == ops.size()) {
          const uint8_t* pixels = platform::Framebuffer();
          checkpoints.push_back({{pixels, pixels + platform::internal::kPixelCount},
                                 KnownText(),
                                 pacing::VirtualSeconds(),
                                 pacing::PixelsWritten()});
        }
      }
      SetUp();  // the observer back, for the next replay
      return checkpoints;
    };
    const std::vector<Checkpoint> boxes = replay(false);
    const std::vector<Checkpoint> bars = replay(true);
    ASSERT_EQ(boxes.size(), bars.size());
    for (std::size_t k = 0; k < boxes.size(); ++k) {
      ASSERT_TRUE(boxes[k].pixels == bars[k].pixels) << "pixels differ by operation " << 8 * k + 7;
      ASSERT_TRUE(boxes[k].textKeys == bars[k].textKeys) << "text by operation " << 8 * k + 7;
      ASSERT_EQ(boxes[k].seconds, bars[k].seconds) << k;
      ASSERT_EQ(boxes[k].pixelsWritten, bars[k].pixelsWritten) << k;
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

namespace figures {

// Figures as the drawing macros prepare them, ends relative to the origin: the ship markers, a
// star, a cross whose colour changes, an eraser, slopes that are not even, a single point,
// colours 16 and 27 that stand for 0 and 11, and a frame whose edges run a hundred pixels.
const std::vector<std::vector<platform::FigureLine>> kFigures = {
    {{0, 0, 0, -20, 11}, {0, -20, 10, -10, 11}, {10, -10, 0, 0, 11}},
    {{0, 0, 0, -20, 14}, {0, -20, -10, -10, 14}, {-10, -10, 0, 0, 14}},
    {{0, 0, 0, -20, 0}, {0, -20, 10, -10, 0}, {10, -10, 0, 0, 0}},
    {{0, 0, 0, -15, 14},
     {0, 0, 0, 15, 14},
     {0, 0, 15, 0, 14},
     {0, 0, -15, 0, 14},
     {0, 0, 10, -10, 14},
     {0, 0, 10, 10, 14},
     {0, 0, -10, 10, 14},
     {0, 0, -10, -10, 14}},
    {{0, 0, 0, -7, 12}, {0, 0, 0, 7, 12}, {0, 0, 3, -3, 15}, {0, 0, -3, 3, 15}},
    {{0, 0, 7, 3, 9}, {-5, 2, 4, -9, 9}, {0, 0, 0, 0, 5}, {3, 1, -20, 6, 16}, {0, 0, 2, -7, 27}},
    {{0, 0, 105, 0, 7}, {105, 0, 105, 93, 15}, {105, 93, 0, 93, 15}, {0, 93, 0, 0, 7}},
};

// Where the shown origin goes, in int arithmetic held at its limits, as DrawLineFigure moves it.
int Moved(int origin, int offset) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{origin} + offset, INT_MIN, INT_MAX));
}

}  // namespace figures

// A figure drawn through DrawLineFigure or as its lines one by one through Line, amid every other
// kind of store into and around it (text in the cells it crosses, bars, images, clears, passing
// over, a screen that stops keeping pixels) and from origins on, across and far off the edges,
// leaves the same screen, phosphor, text, clock, pixel count, activity and frames throughout.
TEST_F(PacingTest, FiguresDrawnAsPreparedLinesLeaveWhatTheirLinesLeave) {
  std::vector<platform::LineFigure> prepared(figures::kFigures.size());
  for (std::size_t f = 0; f < figures::kFigures.size(); ++f) {
    const auto& lines = figures::kFigures[f];
    ASSERT_TRUE(
        platform::PrepareLineFigure(lines.data(), static_cast<int>(lines.size()), prepared[f]));
  }
  enum class Kind { kFigure, kPixel, kLine, kText, kBar, kCircle, kImage, kClear, kPass, kUnkept };
  struct Op {
    Kind kind;
    int a, b, c, d, colour;
  };
  std::mt19937 random(20270101);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::vector<Op> ops;
  for (int n = 0; n < 2000; ++n) {
    const int roll = pick(0, 99);
    const int x = pick(-40, 680), y = pick(-40, 520), colour = pick(0, 15);
    if (roll < 50) {
      ops.push_back({Kind::kFigure, x, y, pick(0, static_cast<int>(prepared.size()) - 1), 0, 0});
    } else if (roll < 60) {
      // On an edge of the screen, or one pixel over it.
      const int f = pick(0, static_cast<int>(prepared.size()) - 1);
      const platform::LineFigure& figure = prepared[static_cast<std::size_t>(f)];
      const int over = pick(0, 1);
      const int alongX[] = {-figure.left - over, 639 - figure.right + over, x};
      const int alongY[] = {-figure.top - over, 479 - figure.bottom + over, y};
      ops.push_back({Kind::kFigure, alongX[pick(0, 2)], alongY[pick(0, 2)], f, 0, 0});
    } else if (roll < 62) {
      const int far[] = {INT_MIN, -20000, 20000, INT_MAX - 3};
      ops.push_back({Kind::kFigure, far[pick(0, 3)], pick(0, 1) ? y : far[pick(0, 3)],
                     pick(0, static_cast<int>(prepared.size()) - 1), 0, 0});
    } else if (roll < 70) {
      ops.push_back({Kind::kPixel, x, y, 0, 0, colour});
    } else if (roll < 73) {
      ops.push_back({Kind::kLine, x, y, pick(-40, 680), pick(-40, 520), colour});
    } else if (roll < 85) {
      ops.push_back({Kind::kText, pick(1, 30), pick(1, 80), pick(32, 126), 0, colour});
    } else if (roll < 88) {
      ops.push_back({Kind::kBar, x, y, x + pick(0, 100), y + pick(0, 1), colour});
    } else if (roll < 90) {
      ops.push_back({Kind::kCircle, x, y, pick(0, 20), 0, colour});
    } else if (roll < 92) {
      ops.push_back({Kind::kImage, x, y, pick(0, 0xFFFF), pick(0, 0xFFFF), 0});
    } else if (roll < 93) {
      ops.push_back({Kind::kClear, 0, 0, 0, 0, pick(0, 3) == 0 ? colour : 0});
    } else if (roll < 98) {
      ops.push_back({Kind::kPass, pick(0, 1), 0, 0, 0, 0});
    } else {
      ops.push_back({Kind::kUnkept, x, y, pick(0, static_cast<int>(prepared.size()) - 1), 0, 0});
    }
  }
  const auto drawFigure = [&](int x, int y, std::size_t f, bool prepareds) {
    if (prepareds) {
      platform::DrawLineFigure(x, y, prepared[f]);
      return;
    }
    for (const platform::FigureLine& line : figures::kFigures[f]) {
      platform::Line(figures::Moved(x, line.x1), figures::Moved(y, line.y1),
                     figures::Moved(x, line.x2), figures::Moved(y, line.y2), line.colour);
    }
  };
  const auto run = [&](const Op& op, bool prepareds) {
    switch (op.kind) {
      case Kind::kFigure:
        drawFigure(op.a, op.b, static_cast<std::size_t>(op.c), prepareds);
        break;
      case Kind::kPixel:
        platform::SetPixel(op.a, op.b, op.colour);
        break;
      case Kind::kLine:
        platform::Line(op.a, op.b, op.c, op.d, op.colour);
        break;
      case Kind::kText:
        WriteOneCell(op.a, op.b, op.c, op.colour);
        break;
      case Kind::kBar:
        platform::FilledBar(op.a, op.b, op.c, op.d, 12, (op.a + op.c) / 2, 11);
        break;
      case Kind::kCircle:
        platform::Circle(op.a, op.b, op.c, op.colour);
        break;
      case Kind::kImage:
        PutTwoRowImage(op.a, op.b, op.c, op.d);
        break;
      case Kind::kClear:
        platform::ScreenClear(op.colour);
        break;
      case Kind::kPass:
        platform::PassOverDrawing(op.a != 0);
        break;
      case Kind::kUnkept:
        platform::SetPixelsKept(false);
        drawFigure(op.a, op.b, static_cast<std::size_t>(op.c), prepareds);
        platform::SetPixelsKept(true);
        break;
    }
  };
  struct Checkpoint {
    std::vector<uint8_t> pixels;
    uint64_t glow;
    std::vector<uint16_t> textKeys;
    double seconds;
    int64_t pixelsWritten, framesPresented;
    uint64_t activity;
  };
  const auto& screen = platform::internal::screen;
  const auto kPixels = platform::internal::kPixelCount;
  // The phosphor, as a digest of each glowing pixel's place, colour and the time it went dark (a
  // pixel that glows no more keeps an old time).
  const auto GlowDigest = [&] {
    uint64_t digest = 14695981039346656037u;
    const auto mix = [&](uint64_t value) { digest = (digest ^ value) * 1099511628211u; };
    for (int i = 0; i < kPixels; ++i) {
      if (screen.glow[i] == 0) continue;
      uint64_t since = 0;
      std::memcpy(&since, &screen.darkSince[i], sizeof since);
      mix(static_cast<uint64_t>(i) << 8 | screen.glow[i]);
      mix(since);
    }
    return digest;
  };
  for (const pacing::Mode mode : {pacing::Mode::kOff, pacing::Mode::kModel}) {
    for (const bool observed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode)
                                      << (observed ? " with" : " without") << " a frame observer");
      const auto replay = [&](bool prepareds) {
        platform::PlatformStartRun();
        pacing::SetMode(mode);
        if (!observed) pacing::SetFrameObserver({});
        platform::ScreenSelectMode();
        platform::FilledBox(0, 0, 639, 479, 7);  // lit pixels for colour 0 to erase
        frames.clear();
        std::vector<Checkpoint> checkpoints;
        for (std::size_t n = 0; n < ops.size(); ++n) {
          run(ops[n], prepareds);
          if (n % 16 == 15 || n + 1 == ops.size()) {
            checkpoints.push_back({{screen.pixels, screen.pixels + kPixels},
                                   GlowDigest(),
                                   KnownText(),
                                   pacing::VirtualSeconds(),
                                   pacing::PixelsWritten(),
                                   pacing::FramesPresented(),
                                   pacing::ActivityCount()});
          }
        }
        platform::PassOverDrawing(false);
        std::vector<Frame> shown = frames;
        SetUp();  // the observer back, for the next replay
        return std::pair(checkpoints, shown);
      };
      const auto [lines, linesShown] = replay(false);
      const auto [figured, figuredShown] = replay(true);
      ASSERT_EQ(lines.size(), figured.size());
      for (std::size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "by operation " << 16 * k + 15);
        ASSERT_TRUE(lines[k].pixels == figured[k].pixels);
        ASSERT_EQ(lines[k].glow, figured[k].glow);
        ASSERT_TRUE(lines[k].textKeys == figured[k].textKeys);
        ASSERT_EQ(lines[k].seconds, figured[k].seconds);
        ASSERT_EQ(lines[k].pixelsWritten, figured[k].pixelsWritten);
        ASSERT_EQ(lines[k].framesPresented, figured[k].framesPresented);
        ASSERT_EQ(lines[k].activity, figured[k].activity);
      }
      ASSERT_EQ(linesShown.size(), figuredShown.size());
      for (std::size_t i = 0; i < linesShown.size(); ++i) {
        ASSERT_TRUE(linesShown[i].attributes == figuredShown[i].attributes) << i;
        ASSERT_EQ(linesShown[i].seconds, figuredShown[i].seconds) << i;
      }
    }
  }
}

// A figure is kept only when it fits: lines, pixels (a pixel on two lines counts twice) and
// reach from the origin; a figure that does not is left empty.
TEST(LineFigureTest, AFigureThatDoesNotFitIsRefusedAndLeftEmpty) {
  const int reach = platform::kFigureReach;
  struct Case {
    const char* what;
    std::vector<platform::FigureLine> lines;
    bool kept;
  };
  const std::vector<platform::FigureLine> mostLines(platform::kMostFigureLines, {0, 0, 1, 1, 3});
  std::vector<platform::FigureLine> tooManyLines = mostLines;
  tooManyLines.push_back({0, 0, 1, 1, 3});
  const int half = platform::kMostFigurePixels / 2;
  const Case cases[] = {
      {"no lines", {}, true},
      {"the most lines", mostLines, true},
      {"a line too many", tooManyLines, false},
      {"the most pixels", {{0, 0, half - 1, 0, 3}, {0, 0, 0, half - 1, 3}}, true},
      {"a pixel too many", {{0, 0, half - 1, 0, 3}, {0, 0, 0, half, 3}}, false},
      {"ends just within reach",
       {{1 - reach, 0, 1 - reach, 5, 3}, {0, reach - 1, 5, reach - 1, 3}},
       true},
      {"an end at the reach", {{0, 0, 0, 3, 3}, {0, 0, 5, -reach, 3}}, false},
      {"an end past it", {{INT_MAX, 0, 0, 0, 3}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::LineFigure figure;
    figure.count = 99;
    EXPECT_EQ(platform::PrepareLineFigure(c.lines.data(), static_cast<int>(c.lines.size()), figure),
              c.kept);
    EXPECT_EQ(figure.count, c.kept ? static_cast<int>(c.lines.size()) : 0);
  }
}

// The beam bars of a side are drawn as a column in one call. Amid other drawing into and around
// them (single bars, pixels, text, boxes, clears, a screen that keeps nothing for a while), a long
// run of columns (charges creeping up, falling back, going past either end; columns in other
// places, shapes and colours) leaves the same screen, phosphor, text, clock and counters whether
// each column is drawn in one call or bar by bar, with the pacing model off or on.
TEST_F(PacingTest, BarColumnsLeaveWhatTheirBarsDrawnOneByOneLeave) {
  const platform::BarColumn odd[] = {
      {.left = 100,
       .top = 372,
       .right = 201,
       .height = 1,
       .pitch = 3,
       .colour = 12,
       .fillColour = 11},
      {.left = 100,
       .top = 373,
       .right = 201,
       .height = 2,
       .pitch = 1,
       .colour = 12,
       .fillColour = 11},
      {.left = 100,
       .top = 372,
       .right = 201,
       .height = 2,
       .pitch = 0,
       .colour = 12,
       .fillColour = 11},
      {.left = 100,
       .top = 399,
       .right = 201,
       .height = 2,
       .pitch = -3,
       .colour = 12,
       .fillColour = 11},
      {.left = 100,
       .top = 372,
       .right = 201,
       .height = 3,
       .pitch = 3,
       .colour = 12,
       .fillColour = 11},
      {.left = 100,
       .top = 372,
       .right = 201,
       .height = 0,
       .pitch = 3,
       .colour = 12,
       .fillColour = 11},
      {.left = 100,
       .top = 452,
       .right = 201,
       .height = 2,
       .pitch = 3,
       .colour = 12,
       .fillColour = 11},
      {.left = 100,
       .top = -4,
       .right = 201,
       .height = 2,
       .pitch = 3,
       .colour = 12,
       .fillColour = 11},
      {.left = 580,
       .top = 372,
       .right = 681,
       .height = 2,
       .pitch = 3,
       .colour = 12,
       .fillColour = 11},
      {.left = -50,
       .top = 372,
       .right = 51,
       .height = 2,
       .pitch = 3,
       .colour = 12,
       .fillColour = 11},
      {.left = 201,
       .top = 372,
       .right = 100,
       .height = 2,
       .pitch = 3,
       .colour = 12,
       .fillColour = 11},
      {.left = 100,
       .top = 372,
       .right = 201,
       .height = 2,
       .pitch = 3,
       .colour = 0,
       .fillColour = 11},
      {.left = 100,
       .top = 372,
       .right = 201,
       .height = 2,
       .pitch = 3,
       .colour = 12,
       .fillColour = 16},
      {.left = 420,
       .top = 372,
       .right = 521,
       .height = 2,
       .pitch = 3,
       .colour = 9,
       .fillColour = 10},
      {.left = 300,
       .top = 380,
       .right = 401,
       .height = 2,
       .pitch = 3,
       .colour = 12,
       .fillColour = 11},
  };
  enum class Kind { kColumn, kBar, kPixel, kText, kBox, kClear, kUnkept, kPacing };
  struct Op {
    Kind kind;
    platform::BarColumn column;
    std::vector<int16_t> fills;
    int x, y, colour;
  };
  std::mt19937 random(20270101);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::vector<Op> ops;
  std::vector<int16_t> charges[2] = {std::vector<int16_t>(10), std::vector<int16_t>(10)};
  for (int n = 0; n < 3000; ++n) {
    const int roll = pick(0, 99);
    const int side = pick(0, 1);
    if (roll < 85) {
      for (int16_t& charge : charges[side]) {
        const int change = pick(0, 99);
        if (change < 75) {
          charge = static_cast<int16_t>(std::min(charge + pick(0, 1), 100));
        } else if (change < 90) {
          charge = static_cast<int16_t>(charge + pick(0, 1));  // on past the bar's end
        } else if (change < 93) {
          charge = static_cast<int16_t>(charge + pick(2, 5));
        } else if (change < 96) {
          charge = static_cast<int16_t>(pick(0, 1) == 0 ? 0 : 98);  // a shot, or nearly full
        } else if (change < 98) {
          charge = static_cast<int16_t>(charge - pick(1, 3));
        } else {
          charge = static_cast<int16_t>(pick(0, 1) ? pick(-3, 105) : pick(-32768, 32767));
        }
      }
      platform::BarColumn column = {.left = side == 0 ? 100 : 420,
                                    .top = 372,
                                    .right = side == 0 ? 201 : 521,
                                    .height = 2,
                                    .pitch = 3,
                                    .colour = 12,
                                    .fillColour = 11};
      if (pick(0, 49) == 0) column = odd[pick(0, static_cast<int>(std::size(odd)) - 1)];
      const int count = pick(0, 49) == 0 ? pick(0, 10) : 10;
      ops.push_back(
          {Kind::kColumn, column, {charges[side].begin(), charges[side].begin() + count}, 0, 0, 0});
    } else {
      const int x = pick(90, 530), y = pick(365, 405), colour = pick(0, 15);
      if (roll < 88) {
        const int beam = pick(0, 9), x0 = side == 0 ? 100 : 420;
        ops.push_back({Kind::kBar, {}, {}, x0, 372 + 3 * beam, x0 + charges[side][beam]});
      } else if (roll < 92) {
        ops.push_back({Kind::kPixel, {}, {}, x, y, colour});
      } else if (roll < 95) {
        ops.push_back({Kind::kText, {}, {}, pick(23, 26), pick(10, 70), colour});
      } else if (roll < 97) {
        ops.push_back({Kind::kBox, {}, {}, x, y, colour});
      } else if (roll < 98) {
        ops.push_back({Kind::kPacing, {}, {}, 0, 0, 0});
      } else if (pick(0, 1) == 0) {
        ops.push_back({Kind::kClear, {}, {}, 0, 0, colour});
      } else {
        ops.push_back({Kind::kUnkept, {}, {}, 0, 0, 0});
      }
    }
  }
  const auto drawColumn = [](const Op& op, bool inOneCall) {
    if (inOneCall) return platform::FilledBars(op.column, op.fills);
    const platform::BarColumn& c = op.column;
    for (std::size_t k = 0; k < op.fills.size(); ++k) {
      const int top = c.top + static_cast<int>(k) * c.pitch;
      platform::FilledBar(c.left, top, c.right, top + c.height - 1, c.colour, c.left + op.fills[k],
                          c.fillColour);
    }
  };
  const auto run = [&](const Op& op, bool inOneCall) {
    switch (op.kind) {
      case Kind::kColumn:
        drawColumn(op, inOneCall);
        break;
      case Kind::kBar:
        platform::FilledBar(op.x, op.y, op.x + 101, op.y + 1, 12, op.colour, 11);
        break;
      case Kind::kPixel:
        platform::SetPixel(op.x, op.y, op.colour);
        break;
      case Kind::kText:
        platform::TextLocate(op.x, op.y);
        platform::TextSetColour(op.colour);
        platform::TextWrite("Q");
        break;
      case Kind::kBox:
        platform::FilledBox(op.x, op.y, op.x + 12, op.y + 2, op.colour);
        break;
      case Kind::kClear:
        platform::ScreenClear(op.colour);
        break;
      case Kind::kUnkept:
        platform::SetPixelsKept(false);
        drawColumn(ops.front(), inOneCall);
        platform::SetPixelsKept(true);
        break;
      case Kind::kPacing:  // the bars known so far stay known
        pacing::SetMode(pacing::CurrentMode() == pacing::Mode::kOff ? pacing::Mode::kModel
                                                                    : pacing::Mode::kOff);
        break;
    }
  };
  // Screens, phosphor and frames are compared by their FNV-1a hashes over 8-byte words.
  const auto addToHash = [](uint64_t& hash, const void* bytes, std::size_t words) {
    for (std::size_t i = 0; i < words; ++i) {
      uint64_t word;
      std::memcpy(&word, static_cast<const uint8_t*>(bytes) + 8 * i, 8);
      hash = (hash ^ word) * 1099511628211u;
    }
  };
  constexpr uint64_t kEmptyHash = 14695981039346656037u;
  // The screen and its phosphor: the moment a pixel went dark counts only while it glows.
  const auto screenHash = [&] {
    const auto& screen = platform::internal::screen;
    uint64_t hash = kEmptyHash;
    addToHash(hash, screen.pixels, sizeof screen.pixels / 8);
    addToHash(hash, screen.glow, sizeof screen.glow / 8);
    for (int i = 0; i < platform::internal::kPixelCount; ++i) {
      if (screen.glow[i] != 0) addToHash(hash, &screen.darkSince[i], 1);
    }
    return hash;
  };
  struct Presented {
    uint64_t hash;
    double seconds;
    bool operator==(const Presented&) const = default;
  };
  struct Checkpoint {
    uint64_t screenHash;
    std::vector<uint16_t> textKeys;
    double seconds;
    int64_t pixelsWritten, framesPresented;
    uint64_t activity;
  };
  for (const pacing::Mode mode : {pacing::Mode::kOff, pacing::Mode::kModel}) {
    for (const bool observed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "first mode " << static_cast<int>(mode)
                                      << (observed ? " with a frame observer" : ""));
      const auto replay = [&](bool inOneCall) {
        platform::PlatformStartRun();
        pacing::SetMode(mode);
        std::vector<Presented> presented;
        if (observed) {
          pacing::SetFrameObserver([&](const uint8_t* attributes, const int32_t*, double seconds) {
            uint64_t hash = kEmptyHash;
            addToHash(hash, attributes, platform::internal::kPixelCount / 8);
            presented.push_back({hash, seconds});
          });
        } else {
          pacing::SetFrameObserver({});
        }
        platform::ScreenSelectMode();
        platform::FilledBox(90, 365, 530, 405, 7);
        // With the clock 1000 seconds on, each charge is rounded to the clock's coarser steps.
        platform::BusyPause(100'000'000);
        std::vector<Checkpoint> checkpoints;
        for (std::size_t n = 0; n < ops.size(); ++n) {
          run(ops[n], inOneCall);
          if (n % 8 == 7 || n + 1 == ops.size()) {
            checkpoints.push_back({screenHash(), KnownText(), pacing::VirtualSeconds(),
                                   pacing::PixelsWritten(), pacing::FramesPresented(),
                                   pacing::ActivityCount()});
          }
        }
        SetUp();  // the observer back, for the next replay
        return std::pair(checkpoints, presented);
      };
      const auto [oneByOne, framesOneByOne] = replay(false);
      const auto [inOneCall, framesInOneCall] = replay(true);
      EXPECT_TRUE(framesOneByOne == framesInOneCall);
      ASSERT_EQ(oneByOne.size(), inOneCall.size());
      for (std::size_t k = 0; k < oneByOne.size(); ++k) {
        const Checkpoint& a = oneByOne[k];
        const Checkpoint& b = inOneCall[k];
        ASSERT_EQ(a.screenHash, b.screenHash) << "screen differs by operation " << 8 * k + 7;
        ASSERT_TRUE(a.textKeys == b.textKeys) << "text by operation " << 8 * k + 7;
        ASSERT_EQ(a.seconds, b.seconds) << k;
        ASSERT_EQ(a.pixelsWritten, b.pixelsWritten) << k;
        ASSERT_EQ(a.framesPresented, b.framesPresented) << k;
        ASSERT_EQ(a.activity, b.activity) << k;
      }
    }
  }
  pacing::SetMode(pacing::Mode::kModel);
}

// Rows, columns and fills beyond the range of int lie far off the screen: such a column stores
// nothing and is charged as bars off the screen are, and a bar on the screen is drawn whatever
// lies beyond the range of int after it.
TEST_F(PacingTest, AColumnFarOffTheScreenOnlyCharges) {
  pacing::SetMode(pacing::Mode::kOff);
  const std::vector<int16_t> fills = {0, 100, -32768, 32767};
  const platform::BarColumn far[] = {
      {.left = 100,
       .top = INT32_MAX - 1,
       .right = 201,
       .height = 2,
       .pitch = INT32_MAX,
       .colour = 12,
       .fillColour = 11},
      {.left = 100,
       .top = INT32_MIN,
       .right = 201,
       .height = INT32_MIN,
       .pitch = -5,
       .colour = 12,
       .fillColour = 11},
      {.left = INT32_MAX - 5,
       .top = 372,
       .right = INT32_MAX,
       .height = 2,
       .pitch = 3,
       .colour = 12,
       .fillColour = 11},
      {.left = INT32_MIN,
       .top = 372,
       .right = INT32_MIN + 101,
       .height = 2,
       .pitch = 3,
       .colour = 12,
       .fillColour = 11},
  };
  struct Outcome {
    std::vector<uint8_t> pixels;
    double seconds;
    uint64_t activity;
    int64_t pixelsWritten;
  };
  const auto outcome = [](const auto& draw) {
    platform::PlatformStartRun();
    platform::ScreenSelectMode();
    draw();
    const uint8_t* pixels = platform::Framebuffer();
    return Outcome{{pixels, pixels + platform::internal::kPixelCount},
                   pacing::VirtualSeconds(),
                   pacing::ActivityCount(),
                   pacing::PixelsWritten()};
  };
  const Outcome offScreen = outcome([&] {
    for (std::size_t k = 0; k < fills.size(); ++k) {
      platform::FilledBar(100, 1000, 201, 1001, 12, 150, 11);
    }
  });
  // One bar on the screen, drawn and then known, whose next row would lie beyond the range of int.
  const Outcome lone = outcome([] {
    for (const int16_t fill : {50, 51}) {
      platform::FilledBars({.left = 100,
                            .top = 372,
                            .right = 201,
                            .height = 2,
                            .pitch = INT32_MAX,
                            .colour = 12,
                            .fillColour = 11},
                           std::vector<int16_t>{fill});
    }
  });
  const Outcome asBar = outcome([] {
    platform::FilledBar(100, 372, 201, 373, 12, 150, 11);
    platform::FilledBar(100, 372, 201, 373, 12, 151, 11);
  });
  EXPECT_TRUE(lone.pixels == asBar.pixels);
  EXPECT_EQ(lone.seconds, asBar.seconds);
  EXPECT_EQ(lone.activity, asBar.activity);
  EXPECT_EQ(lone.pixelsWritten, asBar.pixelsWritten);
  for (const platform::BarColumn& column : far) {
    SCOPED_TRACE(testing::Message() << "column at " << column.left << ", " << column.top);
    const Outcome drawn = outcome([&] { platform::FilledBars(column, fills); });
    EXPECT_TRUE(drawn.pixels == offScreen.pixels);
    EXPECT_EQ(drawn.seconds, offScreen.seconds);
    EXPECT_EQ(drawn.activity, offScreen.activity);
    EXPECT_EQ(drawn.pixelsWritten, offScreen.pixelsWritten);
  }
  pacing::SetMode(pacing::Mode::kModel);
}

// Runs of single pixels (SetPixels, RecolourBox) against the SetPixel and GetPixel calls they
// stand for: the same pixels, phosphor, text cells and their change counts, current point, clock,
// counts and frames, with the pacing model (a frame may fall due inside the run) and without, with
// a frame observer (the phosphor kept) and without, with pixels kept and not, and while drawing
// is passed over.
struct PixelRunSetting {
  pacing::Mode mode;
  bool observed;
  double frameWithin;  // how far ahead the next frame time is when the run starts
  bool kept;
  bool passOver;
};

struct PixelRunOutcome {
  DrawnOutcome drawn;
  std::vector<uint64_t> rowKeyChanges;  // how far each row's count moved in the run
  uint64_t barEpochMoves;
  platform::Point current;
};

// Every colour in stripes of 40 pixels a side, so that any run meets lit and dark pixels of
// every colour; known text cells at the top (in the particles' strip) and in the picture rows;
// cells under a bar.
void DrawPixelRunScene() {
  for (int k = 0; k < 16; ++k) platform::FilledBox(40 * k, 0, 40 * k + 39, 479, k);
  for (int k = 0; k < 12; ++k) platform::FilledBox(0, 40 * k, 639, 40 * k + 3, 15 - k);
  platform::TextSetColour(14);
  platform::TextLocate(2, 1);
  platform::TextWrite("ABCD");
  platform::TextLocate(20, 40);
  platform::TextWrite("XY");
  platform::FilledBar(100, 372, 201, 373, 12, 150, 11);
  platform::FilledBar(100, 372, 201, 373, 12, 151, 11);
}

TEST_F(PacingTest, PixelRunsLeaveWhatTheirSingleCallsLeave) {
  using platform::PixelStore;
  struct Run {
    const char* what;
    std::vector<PixelStore> stores;  // for SetPixels
    bool box = false;                // RecolourBox instead
    int left = 0, top = 0, right = 0, bottom = 0;
    std::array<int, platform::kAttributeCount> colours{};
  };
  // A step of twenty particles about (300, 100): each erased where it stood, then drawn further
  // on, over each other's pixels.
  std::vector<PixelStore> particles;
  for (int k = 0; k < 20; ++k) {
    const int x = 300 + (k % 5) * 3, y = 100 + (k % 4) * 2;
    particles.push_back({x, y, 0});
    particles.push_back({x + 3, y + 2, 15});
  }
  const int keep = platform::kKeepColour;
  const std::array<int, 16> keepAll = {keep, keep, keep, keep, keep, keep, keep, keep,
                                       keep, keep, keep, keep, keep, keep, keep, keep};
  std::array<int, 16> leftPicture = keepAll;  // as the combat screen moves the left picture
  for (int c = 1; c <= 5; ++c) leftPicture[static_cast<std::size_t>(c)] = c + 5;
  for (int c = 6; c <= 11; ++c) leftPicture[static_cast<std::size_t>(c)] = 0;
  std::array<int, 16> everyOther{};  // 0 too is set, so that points off the screen are set
  for (int c = 0; c < 16; ++c) everyOther[static_cast<std::size_t>(c)] = c % 2 == 0 ? 31 - c : keep;
  const std::array<int, 16> allDark{};
  const std::vector<Run> runs = {
      {"a particle step", particles},
      {"drawn then erased, erased then drawn, on one pixel",
       {{50, 60, 15}, {50, 60, 0}, {51, 60, 0}, {51, 60, 15}, {52, 60, 7}, {52, 60, 7}}},
      {"off every edge, the last one off too",
       {{-1, 5, 3},
        {640, 5, 3},
        {5, -1, 3},
        {5, 480, 3},
        {INT_MIN, INT_MAX, 0},
        {639, 479, 4},
        {0, 0, 0},
        {700, -20, 9}}},
      {"colours by their low four bits",
       {{10, 100, 16}, {11, 100, 31}, {12, 100, -1}, {13, 100, -16}}},
      {"into known text cells and beside them",
       {{3, 20, 0}, {20, 17, 15}, {40, 20, 2}, {315, 310, 0}, {330, 310, 1}}},
      {"into a known text cell after others, last", {{100, 100, 5}, {101, 100, 6}, {20, 20, 0}}},
      {"into cells under a bar", {{120, 372, 0}, {180, 373, 4}}},
      {"none", {}},
      {"the left picture's box", {}, true, 10, 250, 115, 350, leftPicture},
      {"a box over the stripes and the text rows", {}, true, 0, 0, 200, 40, everyOther},
      {"a box over known cells in its last row only", {}, true, 300, 290, 340, 304, everyOther},
      {"a box darkened where no text is known", {}, true, 200, 100, 300, 140, allDark},
      {"a box off the corner", {}, true, -3, 470, 5, 490, everyOther},
      {"a box off the screen", {}, true, 650, -10, 660, -1, everyOther},
      {"a box that keeps everything", {}, true, 0, 0, 50, 50, keepAll},
      {"an empty box", {}, true, 20, 20, 10, 30, everyOther},
  };
  const auto drawUntilFrameTimeWithin = [](double seconds) {
    for (;;) {
      const double now = pacing::VirtualSeconds();
      if (std::floor(now * 60 + 1) / 60 - now < seconds) return;
      platform::SetPixel(639, 0, 5);
    }
  };
  const auto drawRun = [](const Run& run, bool asRun) {
    if (!run.box && asRun) {
      platform::SetPixels(run.stores);
    } else if (!run.box) {
      for (const PixelStore& store : run.stores) platform::SetPixel(store.x, store.y, store.colour);
    } else if (asRun) {
      platform::RecolourBox(run.left, run.top, run.right, run.bottom, run.colours);
    } else {
      for (int x = run.left; x <= run.right; ++x) {
        for (int y = run.top; y <= run.bottom; ++y) {
          const int colour = run.colours[static_cast<std::size_t>(platform::GetPixel(x, y))];
          if (colour != platform::kKeepColour) platform::SetPixel(x, y, colour);
        }
      }
    }
  };
  const auto replay = [&](const Run& run, const PixelRunSetting& setting, bool asRun) {
    namespace internal = platform::internal;
    platform::PlatformStartRun();
    pacing::SetMode(setting.mode);
    if (!setting.observed) pacing::SetFrameObserver({});
    platform::ScreenSelectMode();
    DrawPixelRunScene();
    drawUntilFrameTimeWithin(setting.frameWithin);
    if (!setting.kept) platform::SetPixelsKept(false);
    platform::SetCurrentPoint({7, 9});  // the current point before the run
    frames.clear();
    const std::vector<uint64_t> changesBefore(std::begin(internal::rowKeyChanges),
                                              std::end(internal::rowKeyChanges));
    const uint64_t epochBefore = internal::barEpoch;
    const int64_t framesBefore = pacing::FramesPresented();
    platform::PassOverDrawing(setting.passOver);
    drawRun(run, asRun);
    platform::PassOverDrawing(false);
    PixelRunOutcome outcome{TakeDrawnOutcome(pacing::FramesPresented() - framesBefore, {}),
                            {},
                            internal::barEpoch - epochBefore,
                            platform::CurrentPoint()};
    for (int row = 0; row < platform::kTextRows; ++row) {
      outcome.rowKeyChanges.push_back(internal::rowKeyChanges[row] -
                                      changesBefore[static_cast<std::size_t>(row)]);
    }
    pacing::PresentFrame();
    outcome.drawn.frames = frames;
    platform::SetPixelsKept(true);
    SetUp();  // the observer back, for the next replay
    return outcome;
  };
  std::vector<PixelRunSetting> settings;
  for (const pacing::Mode mode : {pacing::Mode::kModel, pacing::Mode::kOff}) {
    for (const bool observed : {true, false}) {
      // A frame time 20 us ahead (the run's first pixels pass it) and one 10 ms ahead.
      for (const double frameWithin : {20e-6, 10e-3}) {
        for (const bool kept : {true, false})
          settings.push_back({mode, observed, frameWithin, kept, false});
      }
    }
  }
  settings.push_back({pacing::Mode::kOff, false, 10e-3, true, true});
  for (const Run& run : runs) {
    for (const PixelRunSetting& setting : settings) {
      SCOPED_TRACE(testing::Message()
                   << run.what << ", mode " << static_cast<int>(setting.mode)
                   << (setting.observed ? ", observed" : "") << ", frame within "
                   << setting.frameWithin << (setting.kept ? "" : ", pixels not kept")
                   << (setting.passOver ? ", passed over" : ""));
      const PixelRunOutcome calls = replay(run, setting, false);
      const PixelRunOutcome asRun = replay(run, setting, true);
      if (setting.mode == pacing::Mode::kModel && setting.frameWithin < 1e-3 && setting.kept &&
          std::string(run.what) == "a particle step") {
        ASSERT_GE(calls.drawn.framesDuring, 1);  // a frame falls due inside the run
      }
      ExpectSameDrawnOutcome(calls.drawn, asRun.drawn);
      EXPECT_TRUE(calls.rowKeyChanges == asRun.rowKeyChanges);
      EXPECT_EQ(calls.barEpochMoves, asRun.barEpochMoves);
      EXPECT_EQ(calls.current.x, asRun.current.x);
      EXPECT_EQ(calls.current.y, asRun.current.y);
    }
  }
}

}  // namespace
