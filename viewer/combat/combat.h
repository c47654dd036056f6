// The replay of one battle: set-up, the combat loop and the ending.
#pragma once

#include "viewer/startup/globals.h"

namespace zem {

// Plays the battle in BattleRecord; returns after the final key, or at once on Esc.
void RunCombat();

// The combat state from the record, with its clamps; also seeds the draw.
void SetUpCombat();

void EraseCombatants();
void EraseShields();
void DrawShields();

// How the last RunCombat left: true when Esc ended it during the steps.
extern bool combatEndedByEscape;

}  // namespace zem
