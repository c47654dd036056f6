// Keyboard polling: tells the backend when the program only waits for a key.
#include "platform/backend.h"
#include "platform/common/pacing.h"
#include "platform/common/run_state.h"

namespace platform {
namespace {

struct PollState {
  bool lastPollEmpty = false;
  uint64_t activityAtLastPoll = 0;
  KeyWait announced = KeyWait::kChoice;
};
PollState polls;
PollState savedPolls;

}  // namespace

void internal::ResetKeyboard() {
  polls = PollState{};
}
void internal::SaveKeyboard() {
  savedPolls = polls;
}
void internal::RestoreKeyboard() {
  polls = savedPolls;
}

KeyWait internal::AnnouncedKeyWait() {
  return polls.announced;
}

void AnnounceKeyWait(KeyWait wait) {
  polls.announced = wait;
}

KeyPress KeyPoll() {
  // Only waiting: the previous poll found nothing and nothing was drawn or sounded since.
  const bool onlyWaiting =
      polls.lastPollEmpty && pacing::ActivityCount() == polls.activityAtLastPoll;
  if (onlyWaiting) pacing::BeforeKeyWait();
  if (onlyWaiting && !internal::unseenReplay) internal::ReplayKeyWait();
  // An unseen replay's polls find no key and leave the keyboard to the replay that goes on.
  const KeyPress key = internal::unseenReplay ? KeyPress{} : backend::PollKey(onlyWaiting);
  polls.lastPollEmpty = key.kind == KeyKind::kNone;
  if (!polls.lastPollEmpty) polls.announced = KeyWait::kChoice;
  polls.activityAtLastPoll = pacing::ActivityCount();
  return key;
}

}  // namespace platform
