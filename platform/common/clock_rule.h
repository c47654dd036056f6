// How a backend that shows the run in real time follows the pacing clock (the SDL and web
// backends): a virtual second takes `wallPerVirtual` wall seconds (1 for the player), counted
// from an anchor. The virtual clock stands still while the program waits for a key, so when the
// wall clock has run more than two frames past the due time the difference is given up: the
// anchor moves to now instead of letting the program rush. Smaller gaps are made up by running
// without waiting until the virtual clock is due again.
#pragma once

namespace platform {

struct ClockAnchor {
  double wallSeconds = 0.0;
  double virtualSeconds = 0.0;
};

constexpr double kMaxClockLagSeconds = 2.0 / 60.0;

// The wall time at which `virtualSeconds` is due, given the wall clock `nowSeconds`.
inline double DueWallSeconds(ClockAnchor& anchor, double virtualSeconds, double nowSeconds,
                             double wallPerVirtual = 1.0) {
  const double due = anchor.wallSeconds + (virtualSeconds - anchor.virtualSeconds) * wallPerVirtual;
  if (due < nowSeconds - kMaxClockLagSeconds) {
    anchor = ClockAnchor{nowSeconds, virtualSeconds};
    return nowSeconds;
  }
  return due;
}

}  // namespace platform
