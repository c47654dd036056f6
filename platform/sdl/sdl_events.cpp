// The event pump: keys into a small queue, and the player's controls that the viewer never sees:
// Tab held for fast-forward, F5 to F8 for the speeds 1/2x, 1x, 2x and 4x, Pause or F9 to pause
// and go on, F11 and Alt+Enter for fullscreen; while a replay runs, the moves in it: Left and
// Right a step back and forward (with Shift ten), Home and End its first and last step, Space
// pause and go on. The window title shows the speed, the pause and the step of the replay.
// The requests to end the run (window closed, SIGINT, SIGTERM) are acted on at the next poll,
// present or wait by calling the viewer's quit handler.
#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <deque>
#include <string>

#include "platform/backend.h"
#include "platform/replay.h"
#include "platform/sdl/sdl_internal.h"

namespace platform::sdl {
namespace {

// The keyboard buffer holds this many keys; further keys are dropped until it is read.
constexpr std::size_t kKeyQueueLimit = 32;
// How long one waiting poll of the terminal blocks.
constexpr int kTerminalWait_ms = 16;

std::deque<KeyPress> keyQueue;
bool fastForwardHeld = false;
bool closeRequested = false;
volatile std::sig_atomic_t signalRequested = 0;

extern "C" void OnTerminationSignal(int) {
  signalRequested = 1;
}

// "ZEM", or "ZEM (2x, paused)" and the like when the pace is not the normal one; during a replay
// its step follows: "ZEM (2x) - step 142", with " of 2000" once a move has found the last.
void ShowPaceInTitle() {
  std::string pace;
  switch (ClockSpeed()) {
    case Speed::kHalf:
      pace = "1/2x";
      break;
    case Speed::kDouble:
      pace = "2x";
      break;
    case Speed::kQuadruple:
      pace = "4x";
      break;
    case Speed::kNormal:
      break;
  }
  const auto add = [&pace](const char* what) {
    pace += (pace.empty() ? "" : ", ") + std::string(what);
  };
  if (fastForwardHeld) add("fast-forward");
  if (ClockPaused() || ReplayPaused()) add("paused");
  std::string title = pace.empty() ? "ZEM" : "ZEM (" + pace + ")";
  if (ReplayStep() > 0) {
    title += " - step " + std::to_string(ReplayStep());
    if (ReplaySteps() > 0) title += " of " + std::to_string(ReplaySteps());
  }
  WindowSetTitle(title);
}

void SetFastForward(bool held) {
  if (held == fastForwardHeld) return;
  fastForwardHeld = held;
  ShowPaceInTitle();
}

// The controls of the pace; true when `key` is one of them.
bool HandlePaceKey(SDL_Keycode key, bool repeat) {
  struct SpeedKey {
    SDL_Keycode key;
    Speed speed;
  };
  constexpr SpeedKey kSpeedKeys[] = {{SDLK_F5, Speed::kHalf},
                                     {SDLK_F6, Speed::kNormal},
                                     {SDLK_F7, Speed::kDouble},
                                     {SDLK_F8, Speed::kQuadruple}};
  for (const SpeedKey& k : kSpeedKeys) {
    if (key != k.key) continue;
    ClockSetSpeed(k.speed);
    ShowPaceInTitle();
    return true;
  }
  if (key == SDLK_PAUSE || key == SDLK_F9) {
    if (!repeat) ClockSetPaused(!ClockPaused());
    if (!ClockPaused()) ToneWake();  // a device closed during the pause opens again
    ShowPaceInTitle();
    return true;
  }
  if (key == SDLK_TAB) {
    SetFastForward(true);
    return true;
  }
  return false;
}

// The moves in a replay, taken only while one runs (the viewer reads none of these keys then);
// true when `key` is one of them.
bool HandleReplayKey(SDL_Keycode key, bool shift) {
  if (ReplayStep() == 0) return false;
  const int stride = shift ? 10 : 1;
  switch (key) {
    case SDLK_LEFT:
      RequestSeek(SeekRequest{SeekKind::kBy, -stride});
      return true;
    case SDLK_RIGHT:
      RequestSeek(SeekRequest{SeekKind::kBy, stride});
      return true;
    case SDLK_HOME:
      RequestSeek(SeekRequest{SeekKind::kStart, 0});
      return true;
    case SDLK_END:
      RequestSeek(SeekRequest{SeekKind::kEnd, 0});
      return true;
    case SDLK_SPACE:
      RequestSeek(SeekRequest{SeekKind::kPause, 0});
      return true;
    default:
      return false;
  }
}

void QueueKey(KeyKind kind, int code) {
  if (keyQueue.size() < kKeyQueueLimit) keyQueue.push_back(KeyPress{kind, code});
}

// Scan codes of the extended keys the keyboard delivers as code 0 + scan code.
int ExtendedScanCode(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP:
      return kScanUp;
    case SDLK_DOWN:
      return kScanDown;
    case SDLK_LEFT:
      return kScanLeft;
    case SDLK_RIGHT:
      return kScanRight;
    case SDLK_HOME:
      return 71;
    case SDLK_PAGEUP:
      return 73;
    case SDLK_END:
      return 79;
    case SDLK_PAGEDOWN:
      return 81;
    case SDLK_INSERT:
      return 82;
    case SDLK_DELETE:
      return 83;
    default:
      break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F10) return 59 + static_cast<int>(key - SDLK_F1);
  return 0;
}

void HandleKeyDown(const SDL_KeyboardEvent& event) {
  const SDL_Keycode key = event.keysym.sym;
  const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
  if (HandlePaceKey(key, event.repeat != 0)) return;
  if (HandleReplayKey(key, (event.keysym.mod & KMOD_SHIFT) != 0)) return;
  if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
    if (!event.repeat) WindowToggleFullscreen();
    return;
  }
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      QueueKey(KeyKind::kCharacter, kKeyEnter);
      return;
    case SDLK_ESCAPE:
      QueueKey(KeyKind::kCharacter, kKeyEscape);
      return;
    case SDLK_BACKSPACE:
      QueueKey(KeyKind::kCharacter, 8);
      return;
    default:
      break;
  }
  if (const int scan = ExtendedScanCode(key); scan != 0) QueueKey(KeyKind::kExtended, scan);
  // Printable characters arrive as text input, with Shift and the keyboard layout applied.
}

void HandleText(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte == ' ' && ReplayStep() != 0) continue;  // Space pauses the replay
    if (byte >= 0x20 && byte <= 0x7E) QueueKey(KeyKind::kCharacter, byte);
  }
}

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closeRequested = true;
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key);
      break;
    case SDL_KEYUP:
      if (event.key.keysym.sym == SDLK_TAB) SetFastForward(false);
      break;
    case SDL_TEXTINPUT:
      HandleText(event.text.text);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closeRequested = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          SetFastForward(false);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          WindowRedraw();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void ActOnQuitRequest() {
  if (!closeRequested && signalRequested == 0) return;
  static bool quitting = false;
  if (quitting) return;  // the handler is running and has come back here through a wait
  quitting = true;
  ClockSetPaused(false);  // the ending must not wait for the player to go on
  RunQuitHandler();
}

}  // namespace

void EventsInstallSignalHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void EventsReset() {
  keyQueue.clear();
  fastForwardHeld = false;
  ShowPaceInTitle();
}

void EventsService() {
  if (WindowIsOpen()) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) HandleEvent(event);
  }
  ActOnQuitRequest();
}

void EventsWait(int timeout_ms) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) {
    HandleEvent(event);
    EventsService();  // what else came with it
  } else {
    ActOnQuitRequest();  // the wait has just looked at the event queue
  }
}

KeyPress EventsTakeKey() {
  if (keyQueue.empty()) return KeyPress{};
  const KeyPress key = keyQueue.front();
  keyQueue.pop_front();
  return key;
}

KeyPress EventsTerminalKey(bool onlyWaiting) {
  ActOnQuitRequest();
  pollfd input = {STDIN_FILENO, POLLIN, 0};
  const int timeout_ms = onlyWaiting ? kTerminalWait_ms : 0;
  if (poll(&input, 1, timeout_ms) <= 0 || (input.revents & (POLLIN | POLLHUP)) == 0) {
    ActOnQuitRequest();
    return KeyPress{};
  }
  unsigned char byte = 0;
  if (read(STDIN_FILENO, &byte, 1) == 1) {
    return KeyPress{KeyKind::kCharacter, byte == '\n' ? kKeyEnter : byte};
  }
  // Standard input is closed: no key will ever come from it. A single poll finds nothing (so
  // discarding typed keys ends), and a wait for a key ends as if Enter had been pressed.
  if (!onlyWaiting) return KeyPress{};
  return KeyPress{KeyKind::kCharacter, kKeyEnter};
}

void EventsShowTitle() {
  ShowPaceInTitle();
}

bool EventsFastForwardHeld() {
  return fastForwardHeld;
}

}  // namespace platform::sdl
