// The tone schedule: every tone and silence of a run with its start and length on the pacing
// clock, in whole ticks of the tone generator's input clock. It is the one description of the
// run's sound that every backend renders, each behind its own clock (the SDL backend from its
// audio callback, the web page with Web Audio).
//
// The pacing model adds an entry whenever the viewer sounds a tone or a silence, at the moment
// the clock reaches it (the frame drawn so far is presented then), and before it waits for the
// tone to run its course. A backend that makes sound takes the entries as they come (from its
// Tone hook, or whenever it wakes) and keeps them until they have sounded; a backend that makes
// none (headless) never takes them, and the oldest are dropped.
//
// What the entries promise:
//   - A tone that starts where the previous entry ended on the clock (the notes and gaps of one
//     music string, or strings played straight after each other) starts on exactly that tick, so
//     a renderer that maps ticks to samples the same way for both makes them sample-exact
//     neighbours.
//   - Anything else between two entries (drawing, a pause, a key wait) shows as a gap: the
//     clock's gap, rounded to the nearest tick. Silence is never an entry of its own unless the
//     viewer asked for it (an explicit rest, frequency 0), so a renderer fills every gap with
//     silence itself.
//   - While fast-forward is held nothing is added: fast-forward is silent, and since the clock
//     runs on, the sound is back in step when it is let go.
//   - The clock stands still while the viewer waits for a key. A renderer that keeps its own
//     time therefore moves its origin after a wait (re-anchors) before it places the next entry.
#pragma once

#include <cstdint>

namespace platform::tone_schedule {

// The input clock of the tone generator's timer, and the ticks of one timer period.
constexpr int64_t kTicksPerSecond = 1193182;
constexpr int64_t kTicksPerPeriod = 2048;

struct Entry {
  int64_t startTicks = 0;   // on the pacing clock, counted from the start of the run
  int64_t lengthTicks = 0;  // a whole number of timer periods, at least one
  int frequencyHz = 0;      // a square wave of this frequency; 0: an explicit rest
};

// Entries not taken yet are kept up to this many; beyond it the oldest is dropped.
constexpr int kCapacity = 256;

// The nearest tick to a time on the pacing clock (negative times give tick 0).
int64_t TicksAt(double virtualSeconds);

// Adds a tone of `frequencyHz` (0: a rest) for `periods` timer periods that the pacing clock
// starts at `virtualSeconds`. Nothing is added for `periods` below 1. Used by the pacing model.
void Add(int frequencyHz, int periods, double virtualSeconds);

// Takes the oldest entry not yet taken; false when there is none.
bool Take(Entry& entry);

// Where the last entry added ends, in ticks (0 before the first).
int64_t EndTicks();

// Forgets every entry: called when a run starts.
void Reset();

// Forgets the entries not taken yet, keeping where the last one ends (a move in a replay drops
// what lies ahead of it).
void DropPending();
// Keeps a copy of where the last entry ends, and puts it back (with SaveRunState).
void SaveEnd();
void RestoreEnd();

}  // namespace platform::tone_schedule
