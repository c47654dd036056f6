// The pieces of the SDL backend and what they share: the wall clock, the event pump with the
// key queue and the quit requests, the window, and the tone generator. The hooks of
// platform/backend.h are built from these in sdl_backend.cpp.
//
// Testing option: ZEM_WINDOW_SCALE=<n> in the environment opens the window at n times 640x480
// instead of the largest multiple that fits the desktop (n = 1 gives one window pixel per
// screen pixel, which the end-to-end tests compare with the headless frames). It is read by
// this backend only; the viewer itself reads no environment.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform::sdl {

// Ends the run the way the viewer asked for when the player ends it from outside (the window
// is closed, SIGINT, SIGTERM): calls its quit handler, or ends with status 0 when it set none.
[[noreturn]] void RunQuitHandler();

// --- wall clock (sdl_clock.cpp) ---

// Restarts the clock: virtual time 0 is now.
void ClockReset();
// Wall seconds since the clock was reset.
double ClockNow();
// The wall time at which the virtual time `virtualSeconds` is due. A virtual time far behind
// the wall clock (after a long key wait) is taken as due now.
double ClockDue(double virtualSeconds);

// --- events (sdl_events.cpp) ---

// Installs the SIGINT/SIGTERM flag handlers (once per process).
void EventsInstallSignalHandlers();
// Forgets queued keys and the fast-forward state.
void EventsReset();
// Handles every pending event, then acts on a pending quit request.
void EventsService();
// Waits up to `timeout_ms` for one event (the window must be open), handles it and what else
// is pending, then acts on a pending quit request.
void EventsWait(int timeout_ms);
// Takes the oldest queued key; kNone when there is none.
KeyPress EventsTakeKey();
// Reads one key from standard input (used while no window is open, so that a wait for a key
// before the graphics screen still ends); when `onlyWaiting`, blocks briefly for it.
KeyPress EventsTerminalKey(bool onlyWaiting);
bool EventsFastForwardHeld();

// --- window (sdl_window.cpp) ---

// Opens the window and its renderer; false (with the reason in SDL_GetError) on failure.
bool WindowOpen();
bool WindowIsOpen();
void WindowClose();
// Converts one frame into the window's picture. It is shown at once, unless the previous one
// was shown less than a frame ago (fast-forward), in which case it waits for WindowFlush.
void WindowShow(const uint8_t* attributes, const int32_t* palette);
// Shows a frame held back by WindowShow, if any.
void WindowFlush();
// Shows the current picture again (after the window was exposed or resized).
void WindowRedraw();
void WindowToggleFullscreen();

// --- tone generator (sdl_tone.cpp) ---

// Opens the audio device; without one the run goes on silent (said once on stderr).
void ToneOpen();
bool ToneOpenAttempted();
// Queues `periods` timer periods of a square wave at `frequencyHz` (0: silence) that the
// pacing clock starts at `virtualSeconds`.
void ToneQueue(int frequencyHz, int periods, double virtualSeconds);
// Called while the program waits for a key: closes a device that has long been silent, until
// the next sound opens it again.
void ToneRest();
// Lets the queued sound play out (bounded), so the last notes of a run are heard.
void ToneDrain();
void ToneClose();
// The opened format, for tests that record the output: samples per second (mono, signed 16-bit),
// and the samples the device takes at a time (about 11 ms: the audio thread wakes up 94 times a
// second, even in silence).
constexpr int kToneSampleRate = 48000;
constexpr int kToneBufferSamples = 512;

}  // namespace platform::sdl
