// The fatal-error stop, which every subsystem may reach. The start-up owns it
// (viewer/startup/fatal_stop.cpp); it is declared here, under the subsystems, so that the file
// rule and the readers can end the viewer without reaching up into the start.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace zem {

// Writes the message at the text cursor, then "Hit any key to return to system" on a new line,
// discards typed keys, waits for one key and ends the run with a non-zero status. Before the
// graphics screen exists the message goes to the terminal instead. The terminal is told the
// message and its cause (which file, which number, which battle) when the stop begins.
[[noreturn]] void FatalErrorStop(std::string_view message, std::string_view cause = {});
[[noreturn]] void FatalFailure(platform::Failure failure, std::string_view cause = {});

// The exit status of a run that ended in the fatal-error stop.
constexpr int kFatalExitStatus = 1;

}  // namespace zem
