// Placeholder bodies: replaced by the real operations.
#include "viewer/presentation/combat_screen.h"

namespace zem {

void DrawCombatScreen() {}

}  // namespace zem
