// The wall clock behind WaitUntil: at the chosen speed s a virtual second takes 1/s wall seconds,
// counted from an anchor. The anchor moves when the program has fallen far behind (the virtual
// clock stands still while the program waits for a key), when the speed changes (so the picture
// goes on from where it is) and when a pause ends (the picture goes on from where it stopped).
// Every move is passed on to the tone generator, which keeps the sound in step with the
// picture. Fast-forward needs nothing here: the pacing model then advances its clock by a tenth
// of each cost.
#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/sdl/sdl_internal.h"

namespace platform::sdl {
namespace {

// How far the wall clock may run ahead of the virtual clock before the difference is given up.
// Smaller gaps are made up by running without sleeping until the virtual clock is due again.
constexpr double kMaxLagSeconds = 2.0 / 60.0;
// While paused nothing is due: every wait is this far off and is asked again.
constexpr double kPausedWaitSeconds = 0.1;

int64_t SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Read by the audio thread too.
std::atomic<int64_t> clockStart_ns{SteadyNanoseconds()};

struct State {
  ClockAnchor anchor;
  Speed speed = Speed::kNormal;
  bool paused = false;
  double latestAsked = 0.0;  // the latest virtual time the program has waited for
};
State state;

SpeedRatio RatioOf(Speed speed) {
  switch (speed) {
    case Speed::kHalf:
      return {1, 2};
    case Speed::kDouble:
      return {2, 1};
    case Speed::kQuadruple:
      return {4, 1};
    case Speed::kNormal:
      break;
  }
  return {1, 1};
}

// The virtual time the picture stands at now: where the wall clock is by the current anchor, or
// the program's own clock when that is behind (it waits for a key, or has fallen behind).
double VirtualNow() {
  const ClockAnchor& a = state.anchor;
  const double byWall = a.virtualSeconds + (ClockNow() - a.wallSeconds) * a.speed.num / a.speed.den;
  return std::min(byWall, state.latestAsked);
}

void MoveAnchor(double virtualSeconds, bool aWait) {
  state.anchor.wallSeconds = ClockNow();
  state.anchor.virtualSeconds = virtualSeconds;
  state.anchor.speed = RatioOf(state.speed);
  if (aWait) ++state.anchor.waits;
  ToneFollowClock(state.anchor);
}

}  // namespace

void ClockReset() {
  clockStart_ns = SteadyNanoseconds();
  state = State{};
  ToneFollowClock(state.anchor);
}

double ClockNow() {
  return static_cast<double>(SteadyNanoseconds() - clockStart_ns.load()) * 1e-9;
}

double ClockDue(double virtualSeconds) {
  const double now = ClockNow();
  if (state.paused) return now + kPausedWaitSeconds;
  state.latestAsked = std::max(state.latestAsked, virtualSeconds);
  const ClockAnchor& a = state.anchor;
  const double due =
      a.wallSeconds + (virtualSeconds - a.virtualSeconds) * a.speed.den / a.speed.num;
  if (due < now - kMaxLagSeconds) {
    MoveAnchor(virtualSeconds, false);
    return now;
  }
  return due;
}

void ClockSetSpeed(Speed speed) {
  if (speed == state.speed) return;
  if (state.paused) {
    state.speed = speed;  // taken up when the pause ends
    return;
  }
  const double virtualNow = VirtualNow();
  state.speed = speed;
  MoveAnchor(virtualNow, true);
}

Speed ClockSpeed() {
  return state.speed;
}

void ClockJump(double virtualSeconds) {
  state.latestAsked = virtualSeconds;
  if (state.paused) {
    state.anchor.virtualSeconds = virtualSeconds;
    return;
  }
  MoveAnchor(virtualSeconds, true);
}

void ClockSetPaused(bool paused) {
  if (paused == state.paused) return;
  if (paused) {
    // The picture stops where the wall clock stands; it goes on from there.
    state.anchor.virtualSeconds = VirtualNow();
    state.paused = true;
  } else {
    state.paused = false;
    MoveAnchor(state.anchor.virtualSeconds, true);
  }
}

bool ClockPaused() {
  return state.paused;
}

}  // namespace platform::sdl
