// The headless keyboard: keys come from the key script (see headless.h for its rules).
#include <charconv>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/common/run_state.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_state.h"

namespace platform {
namespace {

struct Token {
  KeyPress key;      // what the viewer gets; kNone for TAB
  bool tab = false;  // fast-forward, never delivered
  int atPoll = 0;    // > 0: pressed at this poll after the last key delivered
};

struct KeyState {
  std::vector<Token> script;
  std::size_t next = 0;
  int pollsSinceKey = 0;
  int delivered = 0;
  bool ranOut = false;
  bool fastForward = false;
  bool fatalKeyGiven = false;
};
KeyState keys;
std::function<void()> keyWaitObserver;

std::optional<Token> ParseKey(std::string_view name) {
  static const std::pair<std::string_view, KeyPress> kNamed[] = {
      {"UP", {KeyKind::kExtended, kScanUp}},       {"DOWN", {KeyKind::kExtended, kScanDown}},
      {"LEFT", {KeyKind::kExtended, kScanLeft}},   {"RIGHT", {KeyKind::kExtended, kScanRight}},
      {"ENTER", {KeyKind::kCharacter, kKeyEnter}}, {"ESC", {KeyKind::kCharacter, kKeyEscape}},
      {"SPACE", {KeyKind::kCharacter, ' '}},
  };
  if (name == "TAB") return Token{KeyPress{}, true, 0};
  for (const auto& [named, key] : kNamed) {
    if (name == named) return Token{key, false, 0};
  }
  if (name.size() == 1 && name[0] > ' ' && name[0] < 127) {
    return Token{KeyPress{KeyKind::kCharacter, name[0]}, false, 0};
  }
  return std::nullopt;
}

std::optional<Token> ParseToken(std::string_view text) {
  const std::size_t at = text.rfind('@');
  if (at != std::string_view::npos && at > 0 && at + 1 < text.size()) {
    int poll = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + at + 1, end, poll);
    if (error != std::errc{} || stop != end || poll < 1) return std::nullopt;
    auto token = ParseKey(text.substr(0, at));
    if (token) token->atPoll = poll;
    return token;
  }
  return ParseKey(text);
}

KeyPress Deliver(const Token& token, bool onlyWaiting) {
  if (onlyWaiting && keyWaitObserver) keyWaitObserver();
  ++keys.next;
  ++keys.delivered;
  keys.pollsSinceKey = 0;
  keys.fastForward = false;
  return token.key;
}

KeyPress ScriptRanOut() {
  const bool firstTime = !keys.ranOut;
  keys.ranOut = true;
  if (firstTime && keyWaitObserver) keyWaitObserver();
  if (!internal::ReportedFatalMessage().empty() && !keys.fatalKeyGiven) {
    keys.fatalKeyGiven = true;
    return KeyPress{KeyKind::kCharacter, kKeyEnter};
  }
  if (const QuitHandler quit = internal::InstalledQuitHandler()) quit();
  backend::Exit(0);
}

}  // namespace

void headless::internal::ResetKeys() {
  keys = KeyState{};
}

bool headless::SetKeyScript(std::string_view script, std::string* error) {
  std::vector<Token> tokens;
  std::size_t pos = 0;
  while (pos < script.size()) {
    if (script[pos] == ' ' || script[pos] == '\t' || script[pos] == '\n') {
      ++pos;
      continue;
    }
    std::size_t end = pos;
    while (end < script.size() && script[end] != ' ' && script[end] != '\t' &&
           script[end] != '\n') {
      ++end;
    }
    const std::string_view text = script.substr(pos, end - pos);
    const auto token = ParseToken(text);
    if (!token) {
      if (error) *error = "unknown key \"" + std::string(text) + "\"";
      return false;
    }
    tokens.push_back(*token);
    pos = end;
  }
  keys.script = std::move(tokens);
  keys.next = 0;
  keys.ranOut = false;
  return true;
}

bool headless::KeyScriptRanOut() {
  return keys.ranOut;
}
int headless::KeysDelivered() {
  return keys.delivered;
}
void headless::SetKeyWaitObserver(std::function<void()> observer) {
  keyWaitObserver = std::move(observer);
}

KeyPress backend::PollKey(bool onlyWaiting) {
  ++keys.pollsSinceKey;
  if (keys.next >= keys.script.size()) {
    return onlyWaiting ? ScriptRanOut() : KeyPress{};
  }
  const Token& token = keys.script[keys.next];
  if (token.atPoll > 0 && keys.pollsSinceKey < token.atPoll) return KeyPress{};
  if (token.tab) {
    ++keys.next;
    keys.fastForward = true;
    return KeyPress{};
  }
  if (token.atPoll > 0 || onlyWaiting) return Deliver(token, onlyWaiting);
  return KeyPress{};
}

bool backend::FastForward() {
  return keys.fastForward;
}

}  // namespace platform
