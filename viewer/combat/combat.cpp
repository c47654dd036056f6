// Placeholder bodies: replaced by the real operations.
#include "viewer/combat/combat.h"

namespace zem {

bool combatEndedByEscape = false;
void RunCombat() {}
void SetUpCombat() {}
void EraseCombatants() {}
void EraseShields() {}
void DrawShields() {}

}  // namespace zem
