// The combatants and their shields on the battle strip.
#include "platform/platform.h"
#include "viewer/combat/combat.h"
#include "viewer/presentation/macros.h"

namespace zem {

// The planet is never erased: it does not move and is drawn again in every step.
void EraseCombatants() {
  if (BattleRecord.isPlanet == 0) {
    platform::SetPixel(rightX, 100, 0);
    RunDrawingMacro("c0u20g10f10");
  }
  platform::SetPixel(leftX, 100, 0);
  RunDrawingMacro("c0u20f10g10");
}

// Both circles go, whether or not a shield is up. Any right combatant that is not a ship has the
// planet's larger circle.
void EraseShields() {
  if (BattleRecord.isPlanet == 0) {
    platform::Circle(rightX - 3, 90, 14, 0);
  } else {
    platform::Circle(rightX, 90, 32, 0);
  }
  platform::Circle(leftX + 3, 90, 14, 0);
}

void DrawShields() {
  const BattleRecordFields& r = BattleRecord;
  if (r.leftShield > 0) platform::Circle(leftX + 3, 90, 14, 13);
  if (r.rightShield > 0) {
    if (r.isPlanet == 0) {
      platform::Circle(rightX - 3, 90, 14, 13);
    } else {
      platform::Circle(rightX, 90, 32, 13);
    }
  }
}

}  // namespace zem
