// Key scripts: a run's keys given in advance instead of typed. The headless backend always takes
// its keys from one; the web backend does when a test hands it one. The rules are the same for
// both, so both give the viewer the same keys at the same polls.
//
// A script is tokens separated by blanks, each UP, DOWN, LEFT, RIGHT, S-LEFT, S-RIGHT (Shift held),
// HOME, END, ENTER, ESC, TAB, SPACE or one printable character (case kept: "p" and "P" differ).
//
// A key is given to the viewer only when it waits for one: on a poll that follows an empty poll
// with nothing drawn or sounded in between. A token with "@N" (ESC@300) is pressed instead at the
// Nth poll counted from the last key delivered, whether or not the viewer waits. TAB is never
// delivered: it is taken at the next poll (or at its @N) and holds fast-forward until the next
// key is delivered.
//
// While a replay runs (platform::ReplayStep() is not 0) LEFT, RIGHT, S-LEFT, S-RIGHT, HOME, END and
// SPACE are the moves in it, as the window's keys are (a step back or forward, ten, the first or
// the last step, pause): one with "@N" is taken at its poll as a move and never delivered, and
// while the replay is held paused the next token, when it is one of these, is taken at the
// paused wait (TakeMove) with or without "@N". Without "@N" and while the replay plays, they wait
// for the viewer's next key wait as every key does, and are delivered there.
//
// When the script has run out and the viewer waits, the run ends as if the window were closed:
// the viewer's quit handler is called, or without one the run ends with status 0. If the viewer
// has reported a fatal error, its key wait gets one ENTER first so that the fatal-error stop ends
// the run itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/replay.h"

namespace platform::keyscript {

// Replaces the script; false (and the reason in `error`) when a token is not understood, in which
// case the script in use stays as it was.
bool Set(std::string_view script, std::string* error = nullptr);
// Forgets the script and everything counted (the start of a run).
void Reset();

// The next key by the rules above. `onlyWaiting` as backend::PollKey has it. At a wait with the
// script used up the run ends (this does not return then), except for the ENTER of a fatal stop.
KeyPress Poll(bool onlyWaiting);

// At the wait of a replay held paused: takes the next token as a move when it is one (above);
// false when it is not, or the script has run out.
bool TakeMove();

// True while a TAB token holds fast-forward.
bool FastForward();
// True once the viewer has waited for a key with the script used up.
bool RanOut();
// Keys delivered to the viewer so far (TAB tokens not counted).
int Delivered();

// Called when a scripted key is about to be delivered to a viewer that waits for it, and when the
// script has run out at such a wait (before the run ends). A setting; empty to remove.
void SetWaitObserver(std::function<void()> observer);

}  // namespace platform::keyscript
