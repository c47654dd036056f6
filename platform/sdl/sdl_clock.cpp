// The wall clock behind WaitUntil: a virtual second takes a wall second, by the rule of
// platform/common/clock_rule.h. Fast-forward needs nothing here: the pacing model then advances
// its clock by a tenth of each cost.
#include <chrono>

#include "platform/common/clock_rule.h"
#include "platform/sdl/sdl_internal.h"

namespace platform::sdl {
namespace {

std::chrono::steady_clock::time_point clockStart = std::chrono::steady_clock::now();
ClockAnchor anchor;

}  // namespace

void ClockReset() {
  clockStart = std::chrono::steady_clock::now();
  anchor = ClockAnchor{};
}

double ClockNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - clockStart).count();
}

double ClockDue(double virtualSeconds) {
  return DueWallSeconds(anchor, virtualSeconds, ClockNow());
}

}  // namespace platform::sdl
