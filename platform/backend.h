// What a backend supplies to the shared part of the platform layer. One backend is linked into
// each program: platform/headless (tests, tools), platform/sdl (the player's window) or
// platform/web (the page). The viewer never calls these; the shared part (platform/common) does.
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
#include "platform/replay.h"

namespace platform::backend {

// How a colour value is shown in 8 bits a component: each component's low 6 bits v become
// (v << 2) | (v >> 4), so 0 stays 0 and 63 becomes 255.
struct ShownRgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};
ShownRgb ShownColour(int32_t colourValue);

// Called by PlatformStartRun before anything else of a run.
void Init();

// Called once the graphics mode is selected (the SDL backend opens its window here).
void ModeSelected();

// Shows one composed frame: 640*480 attributes and the 16 colour values of the palette at the
// moment of the present. `virtualSeconds` is the pacing clock at the present.
void Present(const uint8_t* attributes, const int32_t* palette, double virtualSeconds);

// Blocks until the wall clock has caught up with `virtualSeconds` (the SDL backend sleeps,
// scaled by its speed; the headless backend returns at once). Events are serviced meanwhile.
// The clock stands still while the program waits for a key, so a backend that finds the wall
// clock more than a frame or so ahead moves its origin instead of letting the program rush.
void WaitUntil(double virtualSeconds);

// One key, or kNone. `onlyWaiting` is set when the program has polled without drawing since the
// previous empty poll: the backend may then block briefly (up to about one frame) on its event
// queue instead of returning at once, so that waiting never spins a core.
KeyPress PollKey(bool onlyWaiting);

// A tone of `frequencyHz` (0: silence) for `periods` timer periods starts at the virtual time
// `virtualSeconds`; the shared part advances the virtual clock by the duration afterwards. Its
// entry is already in the tone schedule (platform/common/tone_schedule.h), from which a backend
// that makes sound renders it; the headless backend logs the call instead.
void Tone(int frequencyHz, int periods, double virtualSeconds);

// True while fast-forward is held (the SDL backend: Tab). The shared part then runs the clock at
// ten times the pace and shortens every tone to one timer period, and schedules none of them.
bool FastForward();

// The pacing clock has been set to `virtualSeconds` by a move in a replay (forward or back): the
// backend drops every tone it holds that has not sounded yet, stops the one sounding, and sets
// its wall clock so that `virtualSeconds` is due now.
void Seeked(double virtualSeconds);

// Called while a replay is held paused (platform::ReplayIdle): services events (where seek keys
// arrive) and blocks for about a frame. Keys for the viewer stay queued. A backend without
// events of its own (headless) may record a request here so that a paused run goes on.
void Idle();

// Ends the run with `status`. Never returns. The message of a fatal-error stop, when the viewer
// reported one, is platform::internal::ReportedFatalMessage() (platform/common/run_state.h); the
// stop has written its cause to the terminal already.
[[noreturn]] void Exit(int status);

// Replaces the running program with the named program of the current directory, after the
// backend has released what it holds. Returns only on failure.
Failure ReplaceProgram(const char* path);

}  // namespace platform::backend
