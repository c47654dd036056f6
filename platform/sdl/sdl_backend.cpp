// The player's backend: a window, the keyboard, a tone generator and a wall clock that runs the
// pacing model in real time, or at the speed the player has chosen. Holding Tab is fast-forward:
// the pacing model then runs its clock ten times faster and schedules no sound. While the player
// has paused, waits for the clock and for keys hold still.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/backend.h"
#include "platform/common/run_state.h"
#include "platform/sdl/sdl_internal.h"

namespace platform::backend {
namespace {

// A poll that only waits blocks this long for an event: about one frame.
constexpr int kWaitingPoll_ms = 16;
// While paused, a poll or wait looks at the events this often.
constexpr int kPausedPoll_ms = 100;
// The status of a run that cannot open its window (the viewer's fatal-error status).
constexpr int kDisplayFailureStatus = 1;

void ReleaseDevices() {
  sdl::ToneClose();
  sdl::WindowClose();
  SDL_Quit();
  std::fflush(nullptr);
}

}  // namespace

void Init() {
  // The backend catches SIGINT and SIGTERM itself and ends the run at the next poll or wait.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl::EventsInstallSignalHandlers();
  sdl::ClockReset();
  sdl::EventsReset();
}

void ModeSelected() {
  if (!sdl::WindowOpen()) {
    std::fprintf(stderr, "ZEM: cannot open the window: %s\n", SDL_GetError());
    ReleaseDevices();
    std::exit(kDisplayFailureStatus);
  }
  sdl::ToneOpen();
}

void Present(const uint8_t* attributes, const int32_t* palette, double /*virtualSeconds*/) {
  sdl::EventsService();
  sdl::EventsShowTitle();
  sdl::WindowShow(attributes, palette);
}

void WaitUntil(double virtualSeconds) {
  for (;;) {
    sdl::EventsService();
    const double remaining = sdl::ClockDue(virtualSeconds) - sdl::ClockNow();
    if (remaining <= 0.0) return;
    sdl::WindowFlush();
    if (sdl::ClockPaused()) sdl::ToneRest();
    if (sdl::WindowIsOpen() && remaining > 0.002) {
      // Whole milliseconds on the event queue, the rest in a plain sleep.
      sdl::EventsWait(static_cast<int>(std::min(remaining * 1000.0 - 1.0, 100.0)));
    } else {
      std::this_thread::sleep_for(std::chrono::duration<double>(std::min(remaining, 0.1)));
    }
  }
}

KeyPress PollKey(bool onlyWaiting) {
  if (!sdl::WindowIsOpen()) return sdl::EventsTerminalKey(onlyWaiting);
  // A wait for a key has ended the replay's steps: the title drops the step.
  if (onlyWaiting) sdl::EventsShowTitle();
  // While paused the keys wait in the queue, and a poll waits on the events like a key wait.
  while (sdl::ClockPaused()) {
    sdl::WindowFlush();
    sdl::ToneRest();
    sdl::EventsWait(kPausedPoll_ms);
  }
  KeyPress key = sdl::EventsTakeKey();
  if (key.kind == KeyKind::kNone) {
    if (onlyWaiting) {
      sdl::WindowFlush();
      sdl::ToneRest();
      sdl::EventsWait(kWaitingPoll_ms);
    } else {
      sdl::EventsService();
    }
    if (sdl::ClockPaused()) return KeyPress{};
    key = sdl::EventsTakeKey();
  }
  // A key ends a wait: a device closed during the wait opens again before the next sound.
  if (key.kind != KeyKind::kNone) sdl::ToneWake();
  return key;
}

void Tone(int /*frequencyHz*/, int /*periods*/, double virtualSeconds) {
  // The clock moves its anchor first when the program comes back from a key wait, so that the
  // tone is placed after the re-anchoring.
  sdl::ClockDue(virtualSeconds);
  if (!sdl::ToneOpenAttempted()) sdl::ToneOpen();
  sdl::ToneWake();
  sdl::ToneTakeScheduled();
}

bool FastForward() {
  return sdl::EventsFastForwardHeld();
}

void Seeked(double virtualSeconds) {
  sdl::ToneFlush();
  sdl::ClockJump(virtualSeconds);
}

void Idle() {
  sdl::EventsShowTitle();
  if (!sdl::WindowIsOpen()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kWaitingPoll_ms));
    return;
  }
  sdl::WindowFlush();
  sdl::EventsWait(kWaitingPoll_ms);
}

void Exit(int status) {
  // A fatal-error stop has told the terminal its cause already, when it began.
  sdl::ToneDrain();
  ReleaseDevices();
  std::exit(status);
}

Failure ReplaceProgram(const char* path) {
  std::string program = path;
  if (program.find('/') == std::string::npos) program = "./" + program;
  if (access(program.c_str(), X_OK) != 0) return Failure::kFileNotFound;
  const bool hadWindow = sdl::WindowIsOpen();
  sdl::ToneDrain();
  ReleaseDevices();
  char* arguments[] = {program.data(), nullptr};
  execv(program.c_str(), arguments);
  // The program could not be started after all: carry on as before, so the viewer can show
  // the failure.
  if (hadWindow) ModeSelected();
  return Failure::kFileNotFound;
}

}  // namespace platform::backend

namespace platform::sdl {

void RunQuitHandler() {
  if (const QuitHandler handler = internal::InstalledQuitHandler()) handler();
  backend::Exit(0);
}

}  // namespace platform::sdl
