// The wall clock behind WaitUntil: a virtual second takes a wall second, counted from an anchor
// that moves when the program has fallen far behind (the virtual clock stands still while the
// program waits for a key). Fast-forward needs nothing here: the pacing model then advances its
// clock by a tenth of each cost.
#include <chrono>

#include "platform/sdl/sdl_internal.h"

namespace platform::sdl {
namespace {

// How far the wall clock may run ahead of the virtual clock before the difference is given up.
// Smaller gaps are made up by running without sleeping until the virtual clock is due again.
constexpr double kMaxLagSeconds = 2.0 / 60.0;

std::chrono::steady_clock::time_point clockStart = std::chrono::steady_clock::now();
double wallAnchor = 0.0;
double virtualAnchor = 0.0;

}  // namespace

void ClockReset() {
  clockStart = std::chrono::steady_clock::now();
  wallAnchor = 0.0;
  virtualAnchor = 0.0;
}

double ClockNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - clockStart).count();
}

double ClockDue(double virtualSeconds) {
  const double due = wallAnchor + (virtualSeconds - virtualAnchor);
  const double now = ClockNow();
  if (due < now - kMaxLagSeconds) {
    wallAnchor = now;
    virtualAnchor = virtualSeconds;
    return now;
  }
  return due;
}

}  // namespace platform::sdl
