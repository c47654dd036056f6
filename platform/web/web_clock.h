// How the web backend follows the pacing clock in real time, by the rule of the window's clock
// (platform/sdl/sdl_clock.cpp): a virtual second takes `wallPerVirtual` wall seconds (1 for the
// player), counted from an anchor. The virtual clock stands still while the program waits for a
// key, so when the wall clock has run more than two frames past the due time the difference is
// given up: the anchor moves to now instead of letting the program rush. Smaller gaps are made up
// by running without waiting until the virtual clock is due again.
#pragma once

namespace platform::web {

struct WallClockAnchor {
  double wallSeconds = 0.0;
  double virtualSeconds = 0.0;
};

constexpr double kMaxClockLagSeconds = 2.0 / 60.0;

// The wall time at which `virtualSeconds` is due, given the wall clock `nowSeconds`.
inline double DueWallSeconds(WallClockAnchor& anchor, double virtualSeconds, double nowSeconds,
                             double wallPerVirtual = 1.0) {
  const double due = anchor.wallSeconds + (virtualSeconds - anchor.virtualSeconds) * wallPerVirtual;
  if (due < nowSeconds - kMaxClockLagSeconds) {
    anchor = WallClockAnchor{nowSeconds, virtualSeconds};
    return nowSeconds;
  }
  return due;
}

}  // namespace platform::web
