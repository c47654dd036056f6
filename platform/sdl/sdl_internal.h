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
#include <string>

#include "platform/common/tone_renderer.h"
#include "platform/platform.h"

namespace platform::sdl {

// Ends the run the way the viewer asked for when the player ends it from outside (the window
// is closed, SIGINT, SIGTERM): calls its quit handler, or ends with status 0 when it set none.
[[noreturn]] void RunQuitHandler();

// --- wall clock (sdl_clock.cpp) ---

// The speeds a player can choose: a virtual second takes 1/speed wall seconds.
enum class Speed { kHalf, kNormal, kDouble, kQuadruple };
// Its anchor (ClockAnchor, SpeedRatio) is the tone renderer's: platform/common/tone_renderer.h.

// Restarts the clock: virtual time 0 is now, at normal speed, not paused.
void ClockReset();
// Wall seconds since the clock was reset. Safe from any thread.
double ClockNow();
// The wall time at which the virtual time `virtualSeconds` is due. A virtual time far behind
// the wall clock (after a long key wait) is taken as due now. While paused nothing is due: the
// answer is always a little ahead of now.
double ClockDue(double virtualSeconds);
void ClockSetSpeed(Speed speed);
Speed ClockSpeed();
// The program's clock has been set to `virtualSeconds` (a move in a replay): it is due now.
void ClockJump(double virtualSeconds);
// A pause stops the picture where it stands; when it ends the picture goes on from there.
void ClockSetPaused(bool paused);
bool ClockPaused();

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
// Shows the pace, and the step of a replay under way, in the window's title when they changed.
void EventsShowTitle();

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
// The window's title (kept for a window opened later).
void WindowSetTitle(const std::string& title);

// --- tone generator (sdl_tone.cpp) ---

// The sound plays kSoundLatencySeconds (tone_renderer.h) behind the picture.
// Opens the audio device; without one the run goes on silent (said once on stderr).
void ToneOpen();
bool ToneOpenAttempted();
// Takes the new entries of the tone schedule for the audio callback (after every tone).
void ToneTakeScheduled();
// Stops the sound at once and drops every entry not yet played (a move in a replay).
void ToneFlush();
// The wall clock's anchor has moved (sdl_clock.cpp): later entries are placed by it.
void ToneFollowClock(const ClockAnchor& anchor);
// Called while the program waits for a key: closes a device that has had nothing to play for a
// while, until ToneWake.
void ToneRest();
// Opens a device that ToneRest has closed (a key has come, or a tone is due).
void ToneWake();
// Lets the scheduled sound play out (bounded), so the last notes of a run are heard.
void ToneDrain();
void ToneClose();
// The opened format is the renderer's (kToneSampleRate, mono, signed 16-bit); the wave is chosen
// by ZEM_SOUND (tone_wave.h). The device takes this many samples at a time: 20 ms, so the audio
// thread wakes up 50 times a second (even in silence), and SDL's disk driver, which waits whole
// milliseconds between buffers, runs at the pace of a sound card.
constexpr int kToneBufferSamples = 960;
// How much a sound server (PulseAudio, or PipeWire through its PulseAudio interface) is asked to
// keep queued: two buffers. Left to itself SDL asks for one, of which the server keeps about
// 15 ms; an audio thread that waits longer than that for a busy processor lets the stream run dry,
// and every time it does a stretch of silence is heard inside a note.
constexpr int kToneServerQueueMilliseconds = 2 * kToneBufferSamples * 1000 / kToneSampleRate;

}  // namespace platform::sdl
