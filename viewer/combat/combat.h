// The replay of one battle: set-up, the combat loop and the ending.
#pragma once

#include "viewer/core/state.h"

namespace zem {

// The picture the ending shows in place of a destroyed ship.
constexpr i16 kWreckPicture = 51;

// Plays the battle in BattleRecord; returns after the final key, or at once on Esc.
void RunCombat();

// The combat state from the record, with its clamps; also seeds the draw.
void SetUpCombat();

// The combatants and both shield circles in colour 0, the right side first.
void EraseCombatants();
void EraseShields();
void DrawShields();

// Called at the start of every step of RunCombat's loop, before the step runs, with the number
// the step is about to take (1 for the first); the state it finds is the one the previous step
// (or the set-up) left. Null unless a tool watches the steps or a replay controller moves in
// them (tools/replay). A watcher must not change the state. The controller may: it may put back
// the state it kept at step 1 and run steps with RunCombatStep inside the call, as long as it
// returns with the state as it stood at the start of some step that the battle goes on to (the
// loop then runs that step); the observer it found there it calls on.
using StepStartObserver = void (*)(i16 step);
extern StepStartObserver stepStartObserver;

// How the last RunCombat left: true when Esc ended it during the steps.
extern bool combatEndedByEscape;

// The pieces of RunCombat, in the order it runs them after DrawCombatScreen: SetUpCombat, then
// StartCombatState (the first UpdateStatus, cleared arrays, full charges, damage limits), then
// RunCombatStep while CombatGoesOn, then ShowCombatEnding (ending and final key wait).
void StartCombatState();
bool CombatGoesOn();
// One combat step; false when Esc was read at the step's poll.
bool RunCombatStep();
void ShowCombatEnding();

// How many entries of a table of `tableSize` entries a weapon count reaches: a negative count
// reaches none, a count beyond the table is cut to its size.
inline int CountInTable(i16 count, int tableSize) {
  return count < 0 ? 0 : (count > tableSize ? tableSize : count);
}

// The battle runs while each side's damage stays below its limit (100, or 151 for owner 2).
extern i16 leftDamageLimit;
extern i16 rightDamageLimit;

}  // namespace zem
