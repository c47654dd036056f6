// Moving in a replay: what a replay controller outside the viewer (tools/replay) asks of the
// platform. It goes to any step of the battle now replayed by replaying it from its start, unseen
// and unheard, from the combat loop's step hook. The viewer never makes these calls, so they are
// kept apart from its interface (platform/platform.h).
#pragma once

namespace platform {

// Keeps the run's state as it stands now, one copy (a later save replaces it): the screen with
// its phosphor, the palette, the graphics mode, the current point, the text cells' cursor and
// colour, the free-running random source, the pacing clock with its frame schedule, the
// keyboard's poll state and where the tone schedule ends.
void SaveRunState();
// Puts the kept state back; nothing when none was kept in this run.
void RestoreRunState();

// An unseen replay: from BeginUnseenReplay to EndUnseenReplay the drawing calls, tones, pauses and
// polls do what they always do to the run's state (the clock advances by the same charges, the
// frame schedule and the phosphor keep their times, the tone schedule its ends), but nothing
// reaches the backend: no frame is composed or presented, no wait is made, no tone sounds or is
// logged, fast-forward is not held, and a poll finds no key without looking at the keyboard. A
// fatal-error stop reported meanwhile ends it (as ReplayMoved): the stop is shown and heard.
void BeginUnseenReplay();
void EndUnseenReplay();
bool UnseenReplay();
// After a move in a replay: drops the tones scheduled and not yet sounded, tells the backend that
// the clock has moved (it stops its sound and sets its wall clock by the new time) and, when
// `show` is set, shows the screen as it stands (composed with its glow) without counting it as a
// presented frame: the picture of a paused replay.
void ReplayMoved(bool show);

// What a player asks of a running replay, from the keys the backend takes (never the viewer's)
// or a test. The backend records a request; the controller takes them at the next step start.
enum class SeekKind {
  kNone,
  kBy,     // `steps` steps forward (or back when negative) from the step now shown
  kTo,     // to step `steps`
  kStart,  // to the first step
  kEnd,    // to the last step
  kPause,  // pause, or go on when paused
};
struct SeekRequest {
  SeekKind kind = SeekKind::kNone;
  int steps = 0;
};
// Requests wait in order (up to 32; more are dropped) until taken.
void RequestSeek(SeekRequest request);
// The oldest request not taken; kind kNone when there is none.
SeekRequest TakeSeekRequest();

// The step of the replay now under way and the battle's steps, set by the controller at every
// step start, and whether it holds the replay paused. A replay's steps never wait for a key, so
// the first poll that only waits (the battle's end, or the browser after Esc) ends the replay:
// the step goes back to 0 and requests not taken are dropped. A backend takes its seek keys only
// while the step is not 0, and shows the step; the frame log names it.
void SetReplayStep(int step, int steps, bool paused);
int ReplayStep();
int ReplaySteps();
bool ReplayPaused();

// Called by the controller while it holds a replay paused: services the backend's events and
// waits about a frame, without taking a key for the viewer and without moving the pacing clock.
void ReplayIdle();

}  // namespace platform
