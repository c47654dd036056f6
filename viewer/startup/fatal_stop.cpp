// The fatal-error stop: the failure in plain words, the prompt, one key, back to the system.
#include <cstdio>
#include <string>

#include "viewer/startup/startup.h"

namespace zem {
namespace {

constexpr std::string_view kReturnPrompt = "Hit any key to return to system";

// The stop writes in bright white on the cells' black, whatever the screen's colours were: a
// replay may have set the text colour's attribute to black.
constexpr int kStopInk = 15;
constexpr i32 kBrightWhite = 63 + 256 * 63 + 65536 * 63;

// About a tenth of a second, so that keys already on their way are discarded too.
constexpr int kSettlePeriods = 58;

// While the stop waits for its key, a request to end the run from outside ends it with the
// fatal status rather than through the companion.
void EndFatally() {
  platform::PlatformExit(kFatalExitStatus);
}

}  // namespace

void FatalErrorStop(std::string_view message, std::string_view cause) {
  platform::ReportFatal(message, cause);
  // The terminal learns the cause at once, while the screen waits for its key.
  std::string line(message);
  if (!cause.empty()) line += ": " + std::string(cause);
  platform::TerminalNote(line);
  if (!platform::ScreenModeSelected()) {
    // No screen to write on yet: the terminal that started the viewer gets the message.
    std::fprintf(stderr, "%.*s\n%.*s\n", static_cast<int>(message.size()), message.data(),
                 static_cast<int>(kReturnPrompt.size()), kReturnPrompt.data());
    std::fflush(stderr);
    platform::PlatformExit(kFatalExitStatus);
  }
  platform::SetQuitHandler(&EndFatally);
  platform::SetPaletteAttribute(kStopInk, kBrightWhite);
  platform::TextSetColour(kStopInk);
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

void FatalFailure(platform::Failure failure, std::string_view cause) {
  FatalErrorStop(platform::FailureMessage(failure), cause);
}

}  // namespace zem
