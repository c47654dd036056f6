// The headless keyboard: every key comes from the key script (platform/common/key_script.h).
#include <utility>

#include "platform/backend.h"
#include "platform/common/key_script.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_state.h"

namespace platform {

// Joins the two sides of one shared key script: tools set it and query its progress through the
// headless functions, while key polls and fast-forward checks reach it through the backend hooks.
// No state is kept here; each call goes straight to the script module.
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

bool backend::FastForward() {
  return keyscript::FastForward();
}

}  // namespace platform
