// What the parts of the shared platform layer reset at the start of a run, and what a backend may
// read of the run: the quit handler the viewer installed, the last fatal message reported and
// the lines the run wrote to the terminal.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/replay.h"

namespace platform::internal {

void ResetScreen();
void ResetTextCells();
void ResetRandomSource();
void ResetKeyboard();

// Each part's copy for SaveRunState and RestoreRunState (platform/common/replay.cpp).
void SaveScreen();
void RestoreScreen();
void SaveTextCells();
void RestoreTextCells();
void SaveRandomSource();
void RestoreRandomSource();
void SaveKeyboard();
void RestoreKeyboard();

// Set between BeginUnseenReplay and EndUnseenReplay: nothing reaches the backend.
inline bool unseenReplay = false;
// The first poll that only waits ends a replay (platform/common/replay.cpp).
void ReplayKeyWait();
// Requests recorded and not taken yet.
int SeekRequestsPending();
// Forgets the kept state, the requests and the step (the start of a run).
void ResetReplay();

// The handler installed by SetQuitHandler in this run, or nullptr.
QuitHandler InstalledQuitHandler();

// The message last passed to ReportFatal in this run, and its cause; empty when none was.
const std::string& ReportedFatalMessage();
const std::string& ReportedFatalCause();

// What the key wait now under way is for (AnnounceKeyWait; kChoice after a key was taken).
KeyWait AnnouncedKeyWait();

// The lines passed to TerminalNote in this run, in order.
const std::vector<std::string>& TerminalNotes();
// Whether TerminalNote also writes its lines to standard error (on unless a tool turns it off,
// as the fuzz targets and the battle report do; it stays as set across runs). Returns the
// setting it replaces.
bool SetTerminalEcho(bool echo);

}  // namespace platform::internal
