// The headless keyboard: every key comes from the key script (platform/common/key_script.h).
#include <utility>

#include "platform/backend.h"
#include "platform/common/key_script.h"
#include "platform/common/run_state.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_state.h"
#include "platform/replay.h"

namespace platform {
namespace {

// ResetKeys leaves this alone, so an observer set before a run starts still serves that run and
// later ones; whatever it captures must live as long.
std::function<void()> idleObserver;

}  // namespace

void headless::internal::ResetKeys() {
  keyscript::Reset();
}

bool headless::SetKeyScript(std::string_view script, std::string* error) {
  return keyscript::Set(script, error);
}
bool headless::KeyScriptRanOut() {
  return keyscript::RanOut();
}
int headless::KeysDelivered() {
  return keyscript::Delivered();
}
void headless::SetKeyWaitObserver(std::function<void()> observer) {
  keyscript::SetWaitObserver(std::move(observer));
}

KeyPress backend::PollKey(bool onlyWaiting) {
  return keyscript::Poll(onlyWaiting);
}

void headless::SetIdleObserver(std::function<void()> observer) {
  idleObserver = std::move(observer);
}

// The pending count is read again after the observer and after the script, so a move requested by
// the observer leaves the script's next token untaken, and the closing request is made only when
// neither asked for anything.
void backend::Idle() {
  if (idleObserver) idleObserver();
  if (internal::SeekRequestsPending() == 0) keyscript::TakeMove();
  if (internal::SeekRequestsPending() == 0) RequestSeek(SeekRequest{SeekKind::kPause, 0});
}

bool backend::FastForward() {
  return keyscript::FastForward();
}

}  // namespace platform
