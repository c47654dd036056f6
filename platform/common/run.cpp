// The start and end of a run, the quit handler and the reported fatal message.
#include <string>

#include "platform/backend.h"
#include "platform/common/pacing.h"
#include "platform/common/run_state.h"
#include "platform/common/tone_schedule.h"

namespace platform {
namespace {

struct RunState {
  QuitHandler quitHandler = nullptr;
  std::string fatalMessage;
};
RunState run;

}  // namespace

QuitHandler internal::InstalledQuitHandler() {
  return run.quitHandler;
}
const std::string& internal::ReportedFatalMessage() {
  return run.fatalMessage;
}

void PlatformStartRun() {
  backend::Init();
  internal::ResetScreen();
  internal::ResetTextCells();
  internal::ResetRandomSource();
  internal::ResetKeyboard();
  pacing::ResetClock();
  tone_schedule::Reset();
  run = RunState{};
}

void PlatformExit(int status) {
  backend::Exit(status);
}

void SetQuitHandler(QuitHandler handler) {
  run.quitHandler = handler;
}

void ReportFatal(std::string_view message) {
  run.fatalMessage = std::string(message);
}

}  // namespace platform
