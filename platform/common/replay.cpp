// Moving in a replay: the run's state kept and put back, the unseen replay, the requests the
// backends record for the controller, and the step the controller says is under way.
#include "platform/replay.h"

#include <array>

#include "platform/backend.h"
#include "platform/common/pacing.h"
#include "platform/common/run_state.h"
#include "platform/common/tone_schedule.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr int kRequestLimit = 32;

struct ReplayState {
  bool kept = false;
  std::array<SeekRequest, kRequestLimit> requests{};
  // Index of the oldest request in the ring. The next one goes to (firstRequest + requestCount) %
  // 32, so with 30 and 3 it lands in slot 1.
  int firstRequest = 0;
  int requestCount = 0;
  int step = 0;
  int steps = 0;
  bool paused = false;
};
ReplayState replay;

void DropRequests() {
  replay.firstRequest = 0;
  replay.requestCount = 0;
}

}  // namespace

// unseenReplay lives outside ReplayState and has to be cleared on its own. Clearing kept stops a
// state saved in an earlier run from being restored into this one.
void internal::ResetReplay() {
  replay = ReplayState{};
  unseenReplay = false;
}

// Step 0 means that no replay step is under way; requests recorded then stay queued.
void internal::ReplayKeyWait() {
  if (replay.step == 0) return;
  replay.step = 0;
  replay.steps = 0;
  replay.paused = false;
  DropRequests();
}

int internal::SeekRequestsPending() {
  return replay.requestCount;
}

void SaveRunState() {
  internal::SaveScreen();
  internal::SaveTextCells();
  internal::SaveRandomSource();
  internal::SaveKeyboard();
  pacing::SaveClock();
  tone_schedule::SaveEnd();
  replay.kept = true;
}

// Without a kept state nothing is touched. The flag stays set afterwards, so the same state can be
// restored repeatedly. The backend is not told here; ReplayMoved does that.
void RestoreRunState() {
  if (!replay.kept) return;
  internal::RestoreScreen();
  internal::RestoreTextCells();
  internal::RestoreRandomSource();
  internal::RestoreKeyboard();
  pacing::RestoreClock();
  tone_schedule::RestoreEnd();
}

void BeginUnseenReplay() {
  internal::unseenReplay = true;
  pacing::ReleaseFastForward();
}

void EndUnseenReplay() {
  internal::unseenReplay = false;
}

// Call this once the clock stands where the move lands, because the backend is given the clock's
// current reading.
void ReplayMoved(bool show) {
  tone_schedule::DropPending();
  backend::Seeked(pacing::VirtualSeconds());
  if (show) pacing::ShowFrame();
}

bool UnseenReplay() {
  return internal::unseenReplay;
}

// A full ring refuses the new request and keeps the older ones.
void RequestSeek(SeekRequest request) {
  if (request.kind == SeekKind::kNone || replay.requestCount == kRequestLimit) return;
  replay.requests[static_cast<std::size_t>((replay.firstRequest + replay.requestCount) %
                                           kRequestLimit)] = request;
  ++replay.requestCount;
}

// An empty ring yields a default SeekRequest, so callers need not check the count first.
SeekRequest TakeSeekRequest() {
  if (replay.requestCount == 0) return SeekRequest{};
  const SeekRequest request = replay.requests[static_cast<std::size_t>(replay.firstRequest)];
  replay.firstRequest = (replay.firstRequest + 1) % kRequestLimit;
  --replay.requestCount;
  return request;
}

void SetReplayStep(int step, int steps, bool paused) {
  replay.step = step;
  replay.steps = steps;
  replay.paused = paused;
}

int ReplayStep() {
  return replay.step;
}
int ReplaySteps() {
  return replay.steps;
}
bool ReplayPaused() {
  return replay.paused;
}

void ReplayIdle() {
  backend::Idle();
}

}  // namespace platform
