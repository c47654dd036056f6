#include "platform/common/pacing.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "platform/backend.h"
#include "platform/common/framebuffer.h"
#include "platform/common/tone_schedule.h"

namespace platform::pacing {
namespace {

// --- Costs on the virtual clock -----------------------------------------------------------------
// Tuned with bench/pacing_figures (the viewer's own operations on the headless clock) so that on
// a player's screen:
//   - two weaponless ships close from 580 to 30 (275 combat steps) in 4 to 6 s;
//   - an unarmed ship closes on an unarmed planet (510 steps) in 7 to 10 s;
//   - one explosion (200 particle steps of 20 particles) lasts 0.3 to 0.6 s;
//   - one ship's debris (500 steps of 80 particles) lasts 1.5 to 3 s;
//   - a torpedo that misses at rest (75 flight steps, each drawing and erasing a cross of about
//     30 pixels) is visible in at least 10 successive frames;
//   - a fighter's launch animation (about 30 to 110 points, each drawn and erased) shows in at
//     least 3 frames;
//   - a fighter's landing (its lines held for 3000 counts) shows in about two frames, a strike's
//     pause of 800 counts is half a frame: the strike's line already stands through its tone, so
//     the pauses add little to what the fighters' sounds and drawing take.
// A combat step of two ships erases and redraws two triangles and two shield circles and writes
// about 70 text cells: about 4 points, 12 lines, 2 to 4 circles and 8 text writes, some 330
// pixels. The particle effects are almost nothing but points, and the debris makes about 9.6
// times the points of an explosion, so the point cost alone cannot place both; each particle
// step therefore has a fixed length of its own (kStep), and points are cheap. Lines carry the
// torpedo's and the fighter's flicker, so they cost more than points.
// Measured with bench/pacing_figures: 275 steps of two ships take 4.45 s and 510 steps against
// a planet 8.83 s; an explosion 0.45 to 0.49 s; one ship's whole debris 2.72 to 2.86 s (its
// particle steps 1.44 to 1.57 s); a missing torpedo shows in 26 frames, a launch in 5 to 12. The
// pause count was 50 us, which made demo battle 3 (241 steps) 64 s and battle 4 (250) 87 s; at
// 10 us they take 56 s and 76 s, of which the tones are 30 s each.
// The costs themselves are in pacing.h (kCosts and kPauseNanosecondsPerCount), where the charge of
// a drawing call is expanded in place.
constexpr double kFramesPerSecond = 60.0;
// -------------------------------------------------------------------------------------------------

RunClock& state = runClock;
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

void CatchUp() {
  backend::WaitUntil(VirtualSeconds());
  state.fastForward = backend::FastForward();
}

void RefreshPhosphor() {
  internal::phosphorKept =
      internal::pixelsKept && (mode == Mode::kModel || static_cast<bool>(observer));
  // A setting that lets the screen be seen ends any passing over.
  internal::passingOver = internal::passingOver && DrawingCanBePassedOver();
}

void PresentIfDrawn() {
  if (mode == Mode::kModel && state.dirty) PresentFrame();
}

}  // namespace

void SetMode(Mode newMode) {
  mode = newMode;
  framesPaced = mode == Mode::kModel;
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

void PresentFrame() {
  auto& screen = internal::screen;
  if (!screen.modeSelected || !internal::pixelsKept) return;
  const double now = VirtualSeconds();
  bool glowShown = false;
  for (int i = 0; i < internal::kPixelCount; ++i) {
    const uint8_t lit = screen.pixels[i];
    const uint8_t glow = screen.glow[i];
    if (lit != 0 || glow == 0) {
      composed[i] = lit;
      continue;
    }
    // Dark since the last present, or for less than the decay time: it still glows.
    const double since = screen.darkSince[i];
    if (since >= state.lastPresentSeconds || now - since < kPhosphorDecaySeconds) {
      composed[i] = glow;
      glowShown = true;
    } else {
      composed[i] = 0;
      screen.glow[i] = 0;
    }
  }
  backend::Present(composed, screen.palette, now);
  if (observer) observer(composed, screen.palette, now);
  ++state.framesPresented;
  state.lastPresentSeconds = now;
  state.dirty = false;
  state.glowShown = glowShown;
}

void FrameTimePassed() {
  if (PassFrameTimes()) {
    PresentFrame();
    CatchUp();
  }
}

void Tone(int frequencyHz, int periods) {
  ++state.activity;
  if (periods <= 0) return;
  if (!internal::pixelsKept) {
    backend::Tone(frequencyHz, periods, VirtualSeconds());
    return;
  }
  PresentIfDrawn();
  state.fastForward = backend::FastForward();
  const int sounded = state.fastForward ? 1 : periods;
  // Fast-forward is silent: its shortened tones keep the clock's pace but are not scheduled.
  const double now = VirtualSeconds();
  if (!state.fastForward) tone_schedule::Add(frequencyHz, sounded, now);
  backend::Tone(frequencyHz, sounded, now);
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
  state.fastForward = backend::FastForward();
}

}  // namespace platform::pacing

double platform::internal::PhosphorClock() {
  return pacing::VirtualSeconds();
}
