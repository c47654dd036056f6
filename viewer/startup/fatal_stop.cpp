// The fatal-error stop: the failure in plain words, the prompt, one key, back to the system.
#include <cstdio>

#include "viewer/startup/startup.h"

namespace zem {
namespace {

constexpr std::string_view kReturnPrompt = "Hit any key to return to system";

// About a tenth of a second, so that keys already on their way are discarded too.
constexpr int kSettlePeriods = 58;

// While the stop waits for its key, a request to end the run from outside ends it with the
// fatal status rather than through the companion.
void EndFatally() {
  platform::PlatformExit(kFatalExitStatus);
}

}  // namespace

void FatalErrorStop(std::string_view message) {
  platform::ReportFatal(message);
  if (!platform::ScreenModeSelected()) {
    // No screen to write on yet: the terminal that started the viewer gets the message.
    std::fprintf(stderr, "%.*s\n%.*s\n", static_cast<int>(message.size()), message.data(),
                 static_cast<int>(kReturnPrompt.size()), kReturnPrompt.data());
    std::fflush(stderr);
    platform::PlatformExit(kFatalExitStatus);
  }
  platform::SetQuitHandler(&EndFatally);
  platform::TextWrite(message);
  platform::TextLineEnd();
  platform::TextWrite(kReturnPrompt);
  platform::ToneSilence(kSettlePeriods);
  while (platform::KeyPoll().kind != platform::KeyKind::kNone) {
  }
  while (platform::KeyPoll().kind == platform::KeyKind::kNone) {
  }
  platform::PlatformExit(kFatalExitStatus);
}

void FatalFailure(platform::Failure failure) {
  FatalErrorStop(platform::FailureMessage(failure));
}

}  // namespace zem
