// The combatants and their shields on the battle strip.
#include "platform/platform.h"
#include "viewer/combat/combat.h"
#include "viewer/combat/figures.h"
#include "viewer/combat/sides.h"

namespace zem {

// The planet is never erased: it does not move and is drawn again in every step. The right
// ship goes first.
void EraseCombatants() {
  if (BattleRecord.isPlanet == 0) EraseShip(Side::kRight);
  EraseShip(Side::kLeft);
}

// Both circles go, whether or not a shield is up, the right one first. Any right combatant that
// is not a ship has the planet's larger circle.
void EraseShields() {
  DrawShieldCircle(Side::kRight, 0);
  DrawShieldCircle(Side::kLeft, 0);
}

// The left shield first, here.
void DrawShields() {
  for (const Side side : kBothSides) {
    if (SideOf(side).shield > 0) DrawShieldCircle(side, 13);
  }
}

}  // namespace zem
