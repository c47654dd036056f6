// The page's side of the web backend: functions of zem_library.js, called from the backend.
// Those marked "yields" give the browser its turn (ASYNCIFY): the program's stack is put aside
// and resumed when the browser calls back.
#pragma once

#include <cstdint>

extern "C" {

// Yields for about `milliseconds` (0: just one turn of the browser's event loop).
void zem_web_sleep(double milliseconds);
// Yields until a key arrives or `milliseconds` have passed.
void zem_web_wait_key(double milliseconds);
// Yields for good: the run is over and the program is never resumed.
void zem_web_halt();

// The oldest key of the page's queue: -1 when there is none, else kind * 65536 + code with kind
// 1 for a character and 2 for an extended key's scan code.
int zem_web_take_key();
// True while fast-forward is held (Tab, or the page's fast-forward key).
int zem_web_fast_forward();

// Shows the rectangle (x, y, width, height) of the 640x480 RGBA picture at `rgba`.
void zem_web_show(const uint8_t* rgba, int x, int y, int width, int height);

// One entry of the tone schedule (platform/common/tone_schedule.h), in ticks of the pacing clock
// (exact in a double): the page renders it with Web Audio.
void zem_web_tone(double startTicks, double lengthTicks, int frequencyHz);

// The pacing clock has been set to `ticks` by a move in a replay: the page stops the sound and
// drops every tone it holds that has not sounded yet.
void zem_web_seeked(double ticks);
// Test log lines (platform/common/frame_log.h), collected by the page when a test asked for them.
void zem_web_log_frame(const char* line);
void zem_web_log_tone(const char* line);

// The program has begun to wait for a key (`waiting` 1: the battle browser's choice, 2: after a
// battle, 3: at a fatal-error stop, with its message and cause) or has taken one and runs on
// (0). Said once at each change.
void zem_web_waiting(int waiting, const char* fatalMessage, const char* fatalCause);

// The run has ended: status, whether by the hand-off, the fatal stop's message and its cause
// (or ""), and the pacing clock at the end.
void zem_web_ended(int status, int handedOff, const char* fatalMessage, const char* fatalCause,
                   double virtualSeconds);
}
