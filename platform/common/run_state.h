// What the parts of the shared platform layer reset at the start of a run, and what a backend may
// read of the run: the quit handler the viewer installed and the last fatal message reported.
#pragma once

#include <string>

#include "platform/platform.h"

namespace platform::internal {

void ResetScreen();
void ResetTextCells();
void ResetRandomSource();
void ResetKeyboard();

// The handler installed by SetQuitHandler in this run, or nullptr.
QuitHandler InstalledQuitHandler();

// The message last passed to ReportFatal in this run; empty when none was.
const std::string& ReportedFatalMessage();

}  // namespace platform::internal
