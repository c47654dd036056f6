// Key scripts (see key_script.h for their rules).
#include "platform/common/key_script.h"

#include <charconv>
#include <optional>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/common/run_state.h"
#include "platform/replay.h"

namespace platform::keyscript {
namespace {

struct Token {
  KeyPress key;      // what the viewer gets; kNone for TAB
  bool tab = false;  // fast-forward, never delivered
  int atPoll = 0;    // > 0: pressed at this poll after the last key delivered
  SeekRequest move;  // what it asks of a replay that runs; kNone for no move
};

// The place in the script and what was counted on the way. Tokens before `next` are used up, and
// `next` equal to the script's size means that it has run out.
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
std::function<void()> waitObserver;

std::optional<Token> ParseKey(std::string_view name) {
  constexpr int kScanHome = 71;
  constexpr int kScanEnd = 79;
  struct Named {
    std::string_view name;
    KeyPress key;
    SeekRequest move;
  };
  static const Named kNamed[] = {
      {"UP", {KeyKind::kExtended, kScanUp}, {}},
      {"DOWN", {KeyKind::kExtended, kScanDown}, {}},
      {"LEFT", {KeyKind::kExtended, kScanLeft}, {SeekKind::kBy, -1}},
      {"RIGHT", {KeyKind::kExtended, kScanRight}, {SeekKind::kBy, 1}},
      {"S-LEFT", {KeyKind::kExtended, kScanLeft}, {SeekKind::kBy, -10}},
      {"S-RIGHT", {KeyKind::kExtended, kScanRight}, {SeekKind::kBy, 10}},
      {"HOME", {KeyKind::kExtended, kScanHome}, {SeekKind::kStart, 0}},
      {"END", {KeyKind::kExtended, kScanEnd}, {SeekKind::kEnd, 0}},
      {"ENTER", {KeyKind::kCharacter, kKeyEnter}, {}},
      {"ESC", {KeyKind::kCharacter, kKeyEscape}, {}},
      {"SPACE", {KeyKind::kCharacter, ' '}, {SeekKind::kPause, 0}},
  };
  if (name == "TAB") return Token{KeyPress{}, true, 0, {}};
  for (const Named& named : kNamed) {
    if (name == named.name) return Token{named.key, false, 0, named.move};
  }
  // The printable ASCII characters, 33 to 126. A blank separates tokens and so can't be one, which
  // is why SPACE has a name.
  if (name.size() == 1 && name[0] > ' ' && name[0] < 127) {
    return Token{KeyPress{KeyKind::kCharacter, name[0]}, false, 0, {}};
  }
  return std::nullopt;
}

// Takes the next token as a move in the replay that runs.
void Move(const Token& token) {
  RequestSeek(token.move);
  ++keys.next;
  // A move restarts the count as a delivered key does: RIGHT@3 RIGHT@3 in a replay moves at polls
  // 3 and 6.
  keys.pollsSinceKey = 0;
}

std::optional<Token> ParseToken(std::string_view text) {
  // The last '@' splits the token, so "@@5" is the key '@' at poll 5. A lone "@" has nothing
  // before it and is read as a plain key.
  const std::size_t at = text.rfind('@');
  if (at != std::string_view::npos && at > 0 && at + 1 < text.size()) {
    int poll = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + at + 1, end, poll);
    // Refuses a number with anything after it (ESC@3x), one too large for an int, and ESC@0, since
    // 0 stands for a token without "@N".
    if (error != std::errc{} || stop != end || poll < 1) return std::nullopt;
    auto token = ParseKey(text.substr(0, at));
    if (token) token->atPoll = poll;
    return token;
  }
  return ParseKey(text);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

KeyPress Deliver(const Token& token, bool onlyWaiting) {
  // The observer runs before the counts change, so Delivered() does not yet include this key.
  if (onlyWaiting && waitObserver) waitObserver();
  ++keys.next;
  ++keys.delivered;
  keys.pollsSinceKey = 0;
  keys.fastForward = false;
  return token.key;
}

KeyPress ScriptRanOut() {
  const bool firstTime = !keys.ranOut;
  // Set before the observer is called, so that RanOut() is already true inside it. A fatal stop
  // can bring a second wait here, which must not call the observer again.
  keys.ranOut = true;
  if (firstTime && waitObserver) waitObserver();
  if (!internal::ReportedFatalMessage().empty() && !keys.fatalKeyGiven) {
    keys.fatalKeyGiven = true;
    return KeyPress{KeyKind::kCharacter, kKeyEnter};
  }
  if (const QuitHandler quit = internal::InstalledQuitHandler()) quit();
  // Reached without a quit handler, and also when the handler returns.
  backend::Exit(0);
}

}  // namespace

bool Set(std::string_view script, std::string* error) {
  std::vector<Token> tokens;
  std::size_t pos = 0;
  while (pos < script.size()) {
    if (IsBlank(script[pos])) {
      ++pos;
      continue;
    }
    std::size_t end = pos;
    while (end < script.size() && !IsBlank(script[end])) ++end;
    const std::string_view text = script.substr(pos, end - pos);
    const auto token = ParseToken(text);
    if (!token) {
      if (error) *error = "unknown key \"" + std::string(text) + "\"";
      return false;
    }
    tokens.push_back(*token);
    pos = end;
  }
  // Nothing is replaced until every token has been parsed. The poll count, the delivered count and
  // fast-forward carry over; only Reset clears them.
  keys.script = std::move(tokens);
  keys.next = 0;
  keys.ranOut = false;
  return true;
}

void Reset() {
  keys = KeyState{};
}

KeyPress Poll(bool onlyWaiting) {
  ++keys.pollsSinceKey;
  if (keys.next >= keys.script.size()) {
    return onlyWaiting ? ScriptRanOut() : KeyPress{};
  }
  const Token& token = keys.script[keys.next];
  // A token whose poll has not come holds back those behind it, even when the viewer waits.
  if (token.atPoll > 0 && keys.pollsSinceKey < token.atPoll) return KeyPress{};
  if (token.tab) {
    // The poll count runs on past a TAB: TAB@5 ESC@8 gives ESC at poll 8, not 13.
    ++keys.next;
    keys.fastForward = true;
    return KeyPress{};
  }
  // Must come before the delivery below, which would hand the same token to the viewer as a key.
  if (token.atPoll > 0 && token.move.kind != SeekKind::kNone && ReplayStep() != 0) {
    Move(token);
    return KeyPress{};
  }
  if (token.atPoll > 0 || onlyWaiting) return Deliver(token, onlyWaiting);
  return KeyPress{};
}

bool TakeMove() {
  // Polls are not counted here and the token's "@N" is not looked at, so RIGHT@300 moves at once.
  if (keys.next >= keys.script.size() || ReplayStep() == 0) return false;
  const Token& token = keys.script[keys.next];
  if (token.move.kind == SeekKind::kNone) return false;
  Move(token);
  return true;
}

bool FastForward() {
  return keys.fastForward;
}
bool RanOut() {
  return keys.ranOut;
}
int Delivered() {
  return keys.delivered;
}
void SetWaitObserver(std::function<void()> observer) {
  waitObserver = std::move(observer);
}

}  // namespace platform::keyscript
