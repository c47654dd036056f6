// The replay controller: moves in the battle now replayed. At the first step of every replay it
// keeps the run's state (the viewer's, with tools/replay/run_snapshot.h, and the platform's, with
// platform::SaveRunState); at every step start it takes the requests the backend has recorded
// (platform::RequestSeek). A move to step N puts the kept state back and replays steps 1 to N-1
// unseen and unheard, then the loop runs step N as an unbroken replay would: the same screen, the
// same pacing clock, the same tones from there on. A request beyond the battle's last step goes
// to the last; one before the first to the first. While paused the controller holds the replay
// at the start of the step shown, showing its screen, and takes moves until told to go on.
// The rules of the battle are not touched: every step, seen or unseen, is RunCombatStep.
#pragma once

namespace replay {

// Takes the combat loop's step hook; an observer found there is still called at every step the
// loop runs (with the step about to run), after the controller's moves. Once per process.
void InstallController();

// Moves the replay under way to `step` at once, as a request would at the next step start. Only
// from inside the step hook: an observer the controller calls on, or the backend's wait while
// paused (platform::ReplayIdle); a benchmark times moves so.
void GoToStep(int step);

// Every replay of the run starts at this step (zem-headless --seek): 1 or less for its start.
void SetStartStep(int step);

}  // namespace replay
