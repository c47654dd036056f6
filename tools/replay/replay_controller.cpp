#include "tools/replay/replay_controller.h"

#include <algorithm>
#include <climits>

#include "platform/platform.h"
#include "platform/replay.h"
#include "tools/replay/run_snapshot.h"
#include "viewer/combat/combat.h"

namespace replay {
namespace {

struct Replay {
  RunSnapshot start;  // the viewer's state as the first step began
  int shown = 0;      // the step about to run
  int steps = 0;      // the battle's steps; 0 until a move has found them
  bool paused = false;
};

zem::StepStartObserver chained = nullptr;
int startStep = 1;
Replay now;

// The kept start put back and the steps before `target` replayed unseen, as far as the battle
// goes on. A fatal-error stop in them does not come back here: it is shown where it happens.
void ReplayUnseenTo(int target) {
  platform::RestoreRunState();
  RestoreRunSnapshot(now.start);
  platform::BeginUnseenReplay();
  while (zem::stepCount + 1 < target && zem::CombatGoesOn()) zem::RunCombatStep();
  platform::EndUnseenReplay();
}

void GoTo(int target) {
  target = std::max(target, 1);
  if (now.steps > 0) target = std::min(target, now.steps);
  ReplayUnseenTo(target);
  if (!zem::CombatGoesOn()) {
    // The battle ended before: its last step is the one that ended it.
    now.steps = zem::stepCount;
    ReplayUnseenTo(now.steps);
  }
  now.shown = zem::stepCount + 1;
  platform::SetReplayStep(now.shown, now.steps, now.paused);
  platform::ReplayMoved(now.paused);
}

// Takes the requests recorded since the last step start; true when one moves.
bool TakeRequests(int& target) {
  bool moves = false;
  for (platform::SeekRequest r = platform::TakeSeekRequest(); r.kind != platform::SeekKind::kNone;
       r = platform::TakeSeekRequest()) {
    switch (r.kind) {
      case platform::SeekKind::kBy:
        target = std::clamp(target + r.steps, 1, INT_MAX / 2);
        moves = true;
        break;
      case platform::SeekKind::kTo:
        target = std::max(r.steps, 1);
        moves = true;
        break;
      case platform::SeekKind::kStart:
        target = 1;
        moves = true;
        break;
      case platform::SeekKind::kEnd:
        target = now.steps > 0 ? now.steps : INT_MAX / 2;
        moves = true;
        break;
      case platform::SeekKind::kPause:
        // A pause stops the sound at once; going on, the wall clock goes on from now.
        now.paused = !now.paused;
        platform::ReplayMoved(false);
        break;
      case platform::SeekKind::kNone:
        break;
    }
  }
  return moves;
}

void OnStepStart(zem::i16 step) {
  now.shown = step;
  if (step == 1) {
    now = Replay{TakeRunSnapshot(), 1, 0, false};
    platform::SaveRunState();
    if (startStep > 1) GoTo(startStep);
  }
  for (;;) {
    int target = now.shown;
    if (TakeRequests(target)) {
      if (now.steps > 0) target = std::min(target, now.steps);
      if (target != now.shown) GoTo(target);
    }
    platform::SetReplayStep(now.shown, now.steps, now.paused);
    if (!now.paused) break;
    platform::ReplayIdle();
  }
  if (chained != nullptr) chained(static_cast<zem::i16>(now.shown));
}

}  // namespace

void InstallController() {
  if (zem::stepStartObserver == &OnStepStart) return;
  chained = zem::stepStartObserver;
  zem::stepStartObserver = &OnStepStart;
}

void GoToStep(int step) {
  if (platform::ReplayStep() != 0) GoTo(step);
}

void SetStartStep(int step) {
  startStep = step;
}

}  // namespace replay
