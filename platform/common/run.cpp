// The start and end of a run, the quit handler, the reported fatal message and the terminal lines.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/common/framebuffer.h"
#include "platform/common/pacing.h"
#include "platform/common/run_state.h"
#include "platform/common/tone_schedule.h"

namespace platform {
namespace {

// Holds what one run leaves for others to read: the quit handler, the fatal message with its
// cause, and the terminal lines. PlatformStartRun initialises the backend, resets the other parts
// of the layer and then replaces this struct as a whole, so a quit handler must be installed after
// it. The echo setting lives outside the struct and so outlasts the reset.
struct RunState {
  QuitHandler quitHandler = nullptr;
  std::string fatalMessage;
  std::string fatalCause;
  std::vector<std::string> notes;
};
RunState run;
bool terminalEcho = true;

}  // namespace

QuitHandler internal::InstalledQuitHandler() {
  return run.quitHandler;
}
const std::string& internal::ReportedFatalMessage() {
  return run.fatalMessage;
}
const std::string& internal::ReportedFatalCause() {
  return run.fatalCause;
}
const std::vector<std::string>& internal::TerminalNotes() {
  return run.notes;
}
bool internal::SetTerminalEcho(bool echo) {
  const bool was = terminalEcho;
  terminalEcho = echo;
  return was;
}

void PlatformStartRun() {
  backend::Init();
  internal::ResetScreen();
  internal::ResetTextCells();
  internal::ResetRandomSource();
  internal::ResetKeyboard();
  pacing::ResetClock();
  tone_schedule::Reset();
  internal::ResetReplay();
  run = RunState{};
}

void PlatformExit(int status) {
  backend::Exit(status);
}

void SetQuitHandler(QuitHandler handler) {
  run.quitHandler = handler;
}

void ReportFatal(std::string_view message, std::string_view cause) {
  run.fatalMessage = std::string(message);
  run.fatalCause = std::string(cause);
  // A stop met in an unseen replay is where the move in it lands.
  if (internal::unseenReplay) {
    EndUnseenReplay();
    ReplayMoved(false);
  }
}

void TerminalNote(std::string_view line) {
  // Stored before the echo test, so TerminalNotes is complete even with the echo off.
  run.notes.emplace_back(line);
  if (!terminalEcho) return;
  // The precision bounds the output because a string_view need not end in a NUL.
  std::fprintf(stderr, "ZEM: %.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

}  // namespace platform
