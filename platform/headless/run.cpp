// The headless backend's run: no window, no sleeping, and a run that ends by unwinding.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_state.h"

extern char** environ;

namespace platform {
namespace {

// Init assigns a fresh value over the whole struct, so a field added here is reset with each run;
// timeLimitSeconds stands outside to outlast runs.
struct RunState {
  bool handedOff = false;
  std::string handOffProgram;
  bool timeLimitReached = false;
};
RunState run;
double timeLimitSeconds = 0;

}  // namespace

bool headless::HandedOff() {
  return run.handedOff;
}
const std::string& headless::HandOffProgram() {
  return run.handOffProgram;
}
void headless::SetVirtualTimeLimit(double seconds) {
  timeLimitSeconds = seconds;
}
bool headless::TimeLimitReached() {
  return run.timeLimitReached;
}

void backend::Init() {
  run = RunState{};
  headless::internal::ResetKeys();
  headless::internal::ResetTones();
}

void backend::ModeSelected() {}

void backend::Present(const uint8_t*, const int32_t*, double) {}

void backend::WaitUntil(double virtualSeconds) {
  // With a limit of 10, a wait until 10.0 goes on and one until 10.5 ends the run. The flag is set
  // first because Exit throws.
  if (timeLimitSeconds > 0 && virtualSeconds > timeLimitSeconds) {
    run.timeLimitReached = true;
    Exit(headless::kTimeLimitStatus);
  }
}

void backend::Seeked(double) {}

void backend::Exit(int status) {
  throw headless::RunEnded{status};
}

Failure backend::ReplaceProgram(const char* path) {
  // Buffered output goes out now, so that it comes before whatever the child prints to the same
  // place.
  std::fflush(nullptr);
  char* argv[] = {const_cast<char*>(path), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, path, nullptr, nullptr, argv, environ) != 0) {
    return Failure::kFileNotFound;
  }
  int waitStatus = 0;
  // A signal handled during the wait can make waitpid fail with EINTR; the retry keeps the run
  // from ending before the child does.
  while (waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  run.handedOff = true;
  run.handOffProgram = path;
  // A child that exits with 3 gives 3; one killed by signal 9 gives 128 + 9 = 137.
  const int status = WIFEXITED(waitStatus)     ? WEXITSTATUS(waitStatus)
                     : WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus)
                                               : 1;
  Exit(status);
}

}  // namespace platform
