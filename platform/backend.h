// What a backend supplies to the shared part of the platform layer. One backend is linked into
// each program: platform/headless (tests, tools) or platform/sdl (the player's window). The
// viewer never calls these; the shared part (platform/common) does.
//
// The pacing model lives in the shared part (platform/common/pacing.*): drawing operations,
// tones, silences and busy pauses advance a virtual clock; when it passes the next frame time
// (60 Hz) the shared part composes the frame (with persistence) and calls Present, then
// WaitUntil so the wall clock catches up. Before any tone, pause or key wait the current frame
// is presented. The backend decides only how a frame is shown, how long a virtual second takes
// on the wall clock, how keys arrive and how a tone sounds.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform::backend {

// Called by PlatformStartRun before anything else of a run.
void Init();

// Called once the graphics mode is selected (the SDL backend opens its window here).
void ModeSelected();

// Shows one composed frame: 640*480 attributes and the 16 colour values of the palette at the
// moment of the present. `virtualSeconds` is the pacing clock at the present.
void Present(const uint8_t* attributes, const int32_t* palette, double virtualSeconds);

// Blocks until the wall clock has caught up with `virtualSeconds` (the SDL backend sleeps,
// scaled by its speed; the headless backend returns at once). Events are serviced meanwhile.
void WaitUntil(double virtualSeconds);

// One key, or kNone. `onlyWaiting` is set when the program has polled without drawing since the
// previous empty poll: the backend may then block briefly (up to about one frame) on its event
// queue instead of returning at once, so that waiting never spins a core.
KeyPress PollKey(bool onlyWaiting);

// Sounds `frequencyHz` (0: silence) for `periods` timer periods starting at the virtual time
// `virtualSeconds`. The shared part advances the virtual clock by the duration afterwards.
void Tone(int frequencyHz, int periods, double virtualSeconds);

// True while fast-forward is held (the SDL backend: Tab). The shared part then runs the clock at
// ten times the pace and shortens every tone to one timer period.
bool FastForward();

// Ends the run with `status`. Never returns.
[[noreturn]] void Exit(int status);

// Replaces the running program with the named program of the current directory, after the
// backend has released what it holds. Returns only on failure.
Failure ReplaceProgram(const char* path);

}  // namespace platform::backend
