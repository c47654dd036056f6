#include "platform/common/tone_schedule.h"

#include <array>
#include <cmath>

#include "platform/platform.h"

namespace platform::tone_schedule {
namespace {

// A tone that starts within half a tick of where the previous entry ended follows straight on.
// Anything the viewer does between two tones costs far more than a tick on the clock (the
// cheapest drawing call or pause costs some 20 ticks), so nothing else comes this close.
constexpr double kFollowsOnSeconds = 0.5 / static_cast<double>(kTicksPerSecond);

// A power of two, so that a place in the ring is the low bits of a count.
static_assert((kCapacity & (kCapacity - 1)) == 0);

int Place(int index) {
  return index & (kCapacity - 1);
}

struct State {
  std::array<Entry, kCapacity> ring{};
  int first = 0;  // place of the oldest entry not taken
  int count = 0;
  int64_t endTicks = 0;
  double endSeconds = -1.0;  // the clock where the last entry ends, as the pacing model has it
};
State state;
int64_t savedEndTicks = 0;
double savedEndSeconds = -1.0;

}  // namespace

int64_t TicksAt(double virtualSeconds) {
  if (!(virtualSeconds > 0.0)) return 0;
  return std::llround(virtualSeconds * static_cast<double>(kTicksPerSecond));
}

// Every tone of the run comes here; the entry is written in its place in the ring, and a full
// ring (a backend that takes nothing) drops its oldest entry first, giving its place to the new.
void Add(int frequencyHz, int periods, double virtualSeconds) {
  if (periods < 1) return;
  if (state.count == kCapacity) {
    state.first = Place(state.first + 1);
    --state.count;
  }
  Entry& entry = state.ring[static_cast<std::size_t>(Place(state.first + state.count))];
  entry.startTicks = std::abs(virtualSeconds - state.endSeconds) < kFollowsOnSeconds
                         ? state.endTicks
                         : TicksAt(virtualSeconds);
  entry.lengthTicks = static_cast<int64_t>(periods) * kTicksPerPeriod;
  entry.frequencyHz = frequencyHz > 0 ? frequencyHz : 0;
  state.endTicks = entry.startTicks + entry.lengthTicks;
  state.endSeconds = virtualSeconds + periods * kTimerPeriodSeconds;
  ++state.count;
}

bool Take(Entry& entry) {
  if (state.count == 0) return false;
  entry = state.ring[static_cast<std::size_t>(state.first)];
  state.first = Place(state.first + 1);
  --state.count;
  return true;
}

int64_t EndTicks() {
  return state.endTicks;
}

void Reset() {
  state = State{};
}

void DropPending() {
  state.first = Place(state.first + state.count);
  state.count = 0;
}

void SaveEnd() {
  savedEndTicks = state.endTicks;
  savedEndSeconds = state.endSeconds;
}

void RestoreEnd() {
  state.endTicks = savedEndTicks;
  state.endSeconds = savedEndSeconds;
}

}  // namespace platform::tone_schedule
