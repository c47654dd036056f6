#include "platform/common/pacing.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/backend.h"
#include "platform/common/framebuffer.h"
#include "platform/common/run_state.h"
#include "platform/common/tone_schedule.h"

namespace platform::pacing {
namespace {

// --- Costs on the virtual clock -----------------------------------------------------------------
// Tuned with bench/pacing_figures (the viewer's own operations on the headless clock) so that on
// a player's screen two weaponless ships close in a few seconds, an explosion lasts about half a
// second and a ship's debris two to three, a torpedo that misses shows in ten frames or more and
// a fighter's launch in three or more. The particle effects are almost nothing but points, and
// the debris makes about ten times the points of an explosion, so the point cost alone cannot
// place both; each particle step therefore has a fixed length of its own (kStep), and points are
// cheap. Lines carry the torpedo's and the fighter's flicker, so they cost more than points.
// What a drawing call of each kind costs, the pixels one of its units stands for, and whether it
// changes what a frame shows. Every cost is a multiple of 10 ns, so that a tenth of it is exact.
struct Cost {
  int64_t perCallNanoseconds;
  int64_t perUnitNanoseconds;
  int64_t pixelsPerUnit;
  bool draws;
};
constexpr Cost kCosts[] = {
    {52'000, 5'000, 1, true},         // kPoint
    {300'000, 5'000, 1, true},        // kLine
    {300'000, 5'000, 1, true},        // kCircle
    {200'000, 5'000, 1, true},        // kBox
    {200'000, 50, 1, true},           // kFill
    {1'000'000, 200, 1, true},        // kImage
    {50'000, 150'000, 8 * 16, true},  // kText, per cell of 8x16 pixels
    {20'000, 0, 0, true},             // kPalette
    {2'100'000, 0, 0, false},         // kStep
};
// A busy pause's cost per count.
constexpr int64_t kPauseNanosecondsPerCount = 10'000;
// While fast-forward is held the clock advances a tenth of each cost, and every tone lasts one
// timer period.
constexpr int64_t kFastForwardDivisor = 10;
constexpr bool TenthsAreExact() {
  for (const Cost& cost : kCosts) {
    if (cost.perCallNanoseconds % kFastForwardDivisor != 0) return false;
    if (cost.perUnitNanoseconds % kFastForwardDivisor != 0) return false;
  }
  return kPauseNanosecondsPerCount % kFastForwardDivisor == 0;
}
static_assert(TenthsAreExact(), "a cost that fast-forward cannot take a tenth of exactly");
constexpr double kFramesPerSecond = 60.0;
// -------------------------------------------------------------------------------------------------

// The run's clock and counters. The clock is kept in whole counts, so that a charge is one
// integer addition and the clock is exact whatever the order of the charges: the nanoseconds
// that drawing and pauses cost, apart for the time when fast-forward was held (the clock takes a
// tenth of those), and the timer periods of tones (a period is not a whole number of
// nanoseconds). VirtualSeconds joins them.
struct RunClock {
  int64_t chargedNanoseconds[2] = {0, 0};  // [fastForward]
  int64_t tonePeriods = 0;
  int64_t nextFrame = 1;  // index of the next frame time, in 1/60 s
  int64_t framesPresented = 0;
  int64_t pixelsWritten = 0;
  uint64_t activity = 0;
  double lastPresentSeconds = 0;  // the clock at the last present
  bool dirty = false;             // drawn since the last present
  bool glowShown = false;         // the last frame showed pixels that had gone dark
  bool fastForward = false;
};

RunClock state;
RunClock saved;
Mode mode = Mode::kModel;
FrameObserver observer;
uint8_t composed[internal::kPixelCount];

void Advance(int64_t nanoseconds) {
  state.chargedNanoseconds[state.fastForward] += nanoseconds;
}

double FrameTime(int64_t frame) {
  return static_cast<double>(frame) / kFramesPerSecond;
}

// Moves the frame schedule past the clock; true when a frame time was passed.
bool PassFrameTimes() {
  const double now = VirtualSeconds();
  if (now < FrameTime(state.nextFrame)) return false;
  state.nextFrame = static_cast<int64_t>(std::floor(now * kFramesPerSecond)) + 1;
  return true;
}

// Whether fast-forward is held; an unseen replay never holds it.
bool FastForwardHeld() {
  return !internal::unseenReplay && backend::FastForward();
}

void CatchUp() {
  if (internal::unseenReplay) return;
  backend::WaitUntil(VirtualSeconds());
  state.fastForward = backend::FastForward();
}

void RefreshPhosphor() {
  internal::phosphorKept =
      internal::pixelsKept && (mode == Mode::kModel || static_cast<bool>(observer));
}

void PresentIfDrawn() {
  if (mode == Mode::kModel && state.dirty) PresentFrame();
}

}  // namespace

void SetMode(Mode newMode) {
  mode = newMode;
  RefreshPhosphor();
}
void SettingsChanged() {
  RefreshPhosphor();
}
Mode CurrentMode() {
  return mode;
}
double VirtualSeconds() {
  // The phosphor asks for the clock at every pixel that goes dark, and a tune at each of its
  // tones, between which only the periods move: the nanoseconds are turned into seconds once for
  // each reading of their counts.
  static int64_t nanosecondsSeen[2] = {0, 0};
  static double chargedSeconds = 0;
  const int64_t* const charged = state.chargedNanoseconds;
  if (charged[0] != nanosecondsSeen[0] || charged[1] != nanosecondsSeen[1]) {
    nanosecondsSeen[0] = charged[0];
    nanosecondsSeen[1] = charged[1];
    // Every cost is a multiple of the divisor, so the tenth is exact.
    const int64_t nanoseconds = charged[0] + charged[1] / kFastForwardDivisor;
    chargedSeconds = static_cast<double>(nanoseconds) / 1e9;
  }
  return chargedSeconds + static_cast<double>(state.tonePeriods) * kTimerPeriodSeconds;
}

int64_t FramesPresented() {
  return state.framesPresented;
}
int64_t PixelsWritten() {
  return state.pixelsWritten;
}
void SetFrameObserver(FrameObserver newObserver) {
  observer = std::move(newObserver);
  RefreshPhosphor();
}
uint64_t ActivityCount() {
  return state.activity;
}

void ResetClock() {
  state = RunClock{};
}
void ReleaseFastForward() {
  state.fastForward = false;
}
void SaveClock() {
  saved = state;
}
void RestoreClock() {
  state = saved;
}

namespace {

// What composing a row with glow found: whether it showed pixels that had gone dark, and whether
// any glow is left in it.
struct RowGlow {
  bool shown = false;
  bool left = false;
};

// Composes row `y`, which may hold glow, at `now` (see Compose). A glowing row has few glowing
// pixels: eight without glow go over as they are lit.
RowGlow ComposeGlowingRow(int y, double now, bool forget) {
  auto& screen = internal::screen;
  RowGlow row;
  const int rowStart = y * kScreenWidth;
  static_assert(kScreenWidth % 8 == 0, "a row of whole groups of eight");
  for (int group = rowStart; group < rowStart + kScreenWidth; group += 8) {
    uint64_t glowOfGroup;
    std::memcpy(&glowOfGroup, screen.glow + group, sizeof glowOfGroup);
    if (glowOfGroup == 0) {
      std::memcpy(composed + group, screen.pixels + group, 8);
      continue;
    }
    for (int i = group; i < group + 8; ++i) {
      const uint8_t lit = screen.pixels[i];
      const uint8_t glow = screen.glow[i];
      if (lit != 0 || glow == 0) {
        composed[i] = lit;
        row.left |= glow != 0;
        continue;
      }
      // Dark since the last present, or for less than the decay time: it still glows.
      const double since = screen.darkSince[i];
      if (since >= state.lastPresentSeconds || now - since < kPhosphorDecaySeconds) {
        composed[i] = glow;
        row.shown = true;
        row.left = true;
      } else {
        composed[i] = 0;
        if (forget) {
          screen.glow[i] = 0;
        } else {
          row.left = true;
        }
      }
    }
  }
  return row;
}

// Composes the frame at `now`: true when it shows pixels that had gone dark. `forget` clears the
// glow that has run out (a glow left in place is dark at every later present all the same).
bool Compose(double now, bool forget) {
  auto& screen = internal::screen;
  bool glowShown = false;
  for (int y = 0; y < kScreenHeight; ++y) {
    // The rows without glow from here on go over in one copy.
    int clearRows = 0;
    while (y + clearRows < kScreenHeight && screen.glowInRow[y + clearRows] == 0) ++clearRows;
    if (clearRows > 0) {
      const int start = y * kScreenWidth;
      std::memcpy(composed + start, screen.pixels + start,
                  static_cast<std::size_t>(clearRows) * kScreenWidth);
      y += clearRows - 1;
      continue;
    }
    const RowGlow row = ComposeGlowingRow(y, now, forget);
    glowShown |= row.shown;
    if (!row.left) screen.glowInRow[y] = 0;
  }
  return glowShown;
}

}  // namespace

void ShowFrame() {
  const auto& screen = internal::screen;
  if (!screen.modeSelected || !internal::pixelsKept) return;
  const double now = VirtualSeconds();
  Compose(now, false);
  backend::Present(composed, screen.palette, now);
}

void PresentFrame() {
  auto& screen = internal::screen;
  if (!screen.modeSelected || !internal::pixelsKept) return;
  const double now = VirtualSeconds();
  // An unseen replay keeps the frame schedule's times and composes nothing. The glow that runs
  // out is forgotten at a later present instead, which shows the same; only whether this frame
  // showed a glow is not known, and it is taken as not (the steps of a replay never wait for a
  // key, where that counts).
  const bool glowShown = internal::unseenReplay ? false : Compose(now, true);
  if (!internal::unseenReplay) backend::Present(composed, screen.palette, now);
  if (observer && !internal::unseenReplay) observer(composed, screen.palette, now);
  ++state.framesPresented;
  state.lastPresentSeconds = now;
  state.dirty = false;
  state.glowShown = glowShown;
}

namespace {

// The charge of a call on a screen that keeps its pixels. Out of line, so that the call on a
// screen that keeps none is only a count.
[[gnu::noinline]] void ChargeKept(Work work, int64_t units) {
  const Cost& cost = kCosts[static_cast<int>(work)];
  if (cost.draws) state.dirty = true;
  state.pixelsWritten += units * cost.pixelsPerUnit;
  state.chargedNanoseconds[state.fastForward] +=
      cost.perCallNanoseconds + units * cost.perUnitNanoseconds;
  if (mode == Mode::kModel && PassFrameTimes()) {
    PresentFrame();
    CatchUp();
  }
}

}  // namespace

void ChargeDrawing(Work work, int64_t units) {
  ++state.activity;
  if (internal::pixelsKept) ChargeKept(work, units);
}

void Tone(int frequencyHz, int periods) {
  ++state.activity;
  if (periods <= 0) return;
  if (!internal::pixelsKept) {
    if (!internal::unseenReplay) backend::Tone(frequencyHz, periods, VirtualSeconds());
    return;
  }
  PresentIfDrawn();
  state.fastForward = FastForwardHeld();
  const int sounded = state.fastForward ? 1 : periods;
  // Fast-forward is silent: its shortened tones keep the clock's pace but are not scheduled.
  const double now = VirtualSeconds();
  if (!state.fastForward) tone_schedule::Add(frequencyHz, sounded, now);
  if (!internal::unseenReplay) backend::Tone(frequencyHz, sounded, now);
  state.tonePeriods += sounded;
  if (mode == Mode::kModel) {
    PassFrameTimes();
    CatchUp();
  }
}

void Pause(int counts) {
  ++state.activity;
  if (counts <= 0 || !internal::pixelsKept) return;
  PresentIfDrawn();
  Advance(counts * kPauseNanosecondsPerCount);
  if (mode == Mode::kModel) {
    PassFrameTimes();
    CatchUp();
  }
}

void BeforeKeyWait() {
  if (!internal::pixelsKept) return;
  PresentIfDrawn();
  // The frame that stays up while the program waits is the screen itself: what still glows
  // fades at once.
  if (mode == Mode::kModel && state.glowShown) {
    internal::ClearPhosphor();
    PresentFrame();
  }
  state.fastForward = FastForwardHeld();
}

}  // namespace platform::pacing

double platform::internal::PhosphorClock() {
  return pacing::VirtualSeconds();
}
