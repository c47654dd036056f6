// The pacing model: a virtual clock that every drawing call, tone, silence and busy pause
// advances by its cost. When the clock passes the next frame time (60 frames a second) the
// frame is composed and handed to the backend, and the backend waits until the wall clock has
// caught up. Before every tone, pause and key wait the frame drawn so far is presented.
//
// Persistence: a pixel that goes dark (is set to colour 0 over another colour) keeps glowing in
// its last colour in the presented frames for kPhosphorDecaySeconds of the clock after it went
// dark, and in any case in the first frame after it went dark, as on a phosphor screen: a pixel
// drawn and erased between two frames shows in the frame, and a figure erased and redrawn a
// little further on never drops out of a frame. Nothing glows longer than that. A clear of the
// whole screen is a cut and leaves no glow. The frame that stays up while the program waits for a
// key is the screen itself.
//
// Run state (clock, frame count) starts afresh with PlatformStartRun; the mode and the frame
// observer are settings that stay as they are set.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/platform.h"

namespace platform::pacing {

enum class Mode {
  kModel,  // frames at 60 Hz of the virtual clock, with waiting (the default)
  kOff,    // no presents but PresentFrame's, no waiting; the clock still runs
};
void SetMode(Mode mode);
Mode CurrentMode();

// The virtual clock in seconds since the start of the run.
double VirtualSeconds();
// How long an erased pixel keeps glowing in the presented frames: about one frame.
constexpr double kPhosphorDecaySeconds = 1.0 / 60.0;
// Frames presented in this run.
int64_t FramesPresented();
// Pixels the drawing calls of this run have stored (a text cell counts its 8x16 pixels): the
// measure of the work a run asks of the framebuffer.
int64_t PixelsWritten();

// Receives every presented frame: 640*480 composed attributes, the 16 colour values, the clock.
using FrameObserver =
    std::function<void(const uint8_t* attributes, const int32_t* palette, double virtualSeconds)>;
void SetFrameObserver(FrameObserver observer);

// Presents the frame now (in either mode), if the graphics mode is selected.
void PresentFrame();

// --- used by the shared platform layer ---

// What a drawing call did; each kind has a cost per call and a cost per unit.
enum class Work {
  kPoint,    // units: pixels set
  kLine,     // units: pixels set
  kCircle,   // units: pixels set
  kBox,      // outline; units: pixels set
  kFill,     // filled box, clear, mode select; units: pixels filled
  kImage,    // units: pixels put
  kText,     // units: character cells written
  kPalette,  // no units
  kStep,     // one animation step (draws nothing); no units
};

// The run's clock and counters, kept here so that the charge of a drawing call, which every
// call makes, is expanded in place; only pacing.cpp changes them otherwise.
// The clock is kept in whole counts, so that a charge is one integer addition and the clock is
// exact whatever the order of the charges: the nanoseconds that drawing and pauses cost, apart
// for the time when fast-forward was held (the clock takes a tenth of those), and the timer
// periods of tones (a period is not a whole number of nanoseconds). VirtualSeconds joins them.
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
inline RunClock runClock;
// The pacing model runs (the default mode): frames fall due by the clock.
inline bool framesPaced = true;

// The costs on the virtual clock, all in this block (pacing.cpp tells how they were tuned). What a
// drawing call of each kind costs, the pixels one of its units stands for, and whether it changes
// what a frame shows. Every cost is a multiple of 10 ns, so that a tenth of it is exact.
struct Cost {
  int64_t perCallNanoseconds;
  int64_t perUnitNanoseconds;
  int64_t pixelsPerUnit;
  bool draws;
};
inline constexpr Cost kCosts[] = {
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
inline constexpr int64_t kPauseNanosecondsPerCount = 10'000;
// While fast-forward is held the clock advances a tenth of each cost, and every tone lasts one
// timer period.
inline constexpr int64_t kFastForwardDivisor = 10;
constexpr bool TenthsAreExact() {
  for (const Cost& cost : kCosts) {
    if (cost.perCallNanoseconds % kFastForwardDivisor != 0) return false;
    if (cost.perUnitNanoseconds % kFastForwardDivisor != 0) return false;
  }
  return kPauseNanosecondsPerCount % kFastForwardDivisor == 0;
}
static_assert(TenthsAreExact(), "a cost that fast-forward cannot take a tenth of exactly");

// Presents the frame when the clock has passed a frame time and waits for the wall clock.
void FrameTimePassed();

// What a drawing call costs at full speed.
inline int64_t CostNanoseconds(Work work, int64_t units) {
  const Cost& cost = kCosts[static_cast<int>(work)];
  return cost.perCallNanoseconds + units * cost.perUnitNanoseconds;
}

// A drawing call's charge on a screen that keeps its pixels, with the frame check left to the
// caller: the clock and the counters move as ChargeDrawing moves them.
inline void ChargeKeptDrawing(Work work, int64_t units) {
  RunClock& run = runClock;
  ++run.activity;
  const Cost& cost = kCosts[static_cast<int>(work)];
  if (cost.draws) run.dirty = true;
  run.pixelsWritten += units * cost.pixelsPerUnit;
  run.chargedNanoseconds[run.fastForward] += CostNanoseconds(work, units);
}

inline void ChargeDrawing(Work work, int64_t units) {
  // A screen that keeps no pixels has no frames to pace.
  if (!platform::internal::pixelsKept) {
    ++runClock.activity;
    return;
  }
  ChargeKeptDrawing(work, units);
  if (framesPaced) FrameTimePassed();
}

// A tone of `frequencyHz` (0: silence) for `periods` timer periods: presents the frame, sounds
// it through the backend and returns when it has run its course.
void Tone(int frequencyHz, int periods);
// A busy pause of `counts` counts.
void Pause(int counts);
// Called before a poll that only waits for a key: presents the frame drawn so far.
void BeforeKeyWait();

// Called when the pixel setting changes: pixels going dark are kept in the phosphor only while
// pixels are kept and a frame can be presented (the pacing model runs, or a frame observer is
// set).
void SettingsChanged();

// Rises with every drawing call, tone and pause: a poll that follows an empty poll with the
// same count only waits.
uint64_t ActivityCount();

// Puts the clock and the frame count back to 0.
void ResetClock();

}  // namespace platform::pacing
