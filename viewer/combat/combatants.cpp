// The combatants and their shields on the battle strip.
#include "platform/platform.h"
#include "viewer/combat/combat.h"
#include "viewer/combat/figures.h"
#include "viewer/combat/sides.h"

namespace zem {
namespace {

// Erasing that the step is certain to draw over, pixel for pixel, before anything can show the
// screen or read it back is charged but not stored when nothing can show the screen meanwhile:
// the same pixels end up on the screen.
void EraseUnlessDrawnAgain(bool drawnAgain, void (*erase)(Side), Side side) {
  platform::PassOverDrawing(drawnAgain);
  erase(side);
  platform::PassOverDrawing(false);
}

void EraseShieldCircle(Side side) {
  DrawShieldCircle(side, 0);
}

// A combatant stays where it is in this step when the ships are close; a planet never moves.
bool Stays(Side side, bool shipsClose) {
  return shipsClose || (side == Side::kRight && BattleRecord.isPlanet != 0);
}

}  // namespace

// The planet is never erased: it does not move and is drawn again in every step. The right
// ship goes first. A ship that stays and survives is drawn again by UpdateStatus later in the
// step from the same pen, with the same lines its eraser draws in colour 0.
void EraseCombatants(bool shipsClose) {
  const auto drawnAgain = [shipsClose](Side side) {
    return Stays(side, shipsClose) && ShipSurvives(side);
  };
  if (BattleRecord.isPlanet == 0) {
    EraseUnlessDrawnAgain(drawnAgain(Side::kRight), EraseShip, Side::kRight);
  }
  EraseUnlessDrawnAgain(drawnAgain(Side::kLeft), EraseShip, Side::kLeft);
}

// Both circles go, whether or not a shield is up, the right one first. Any right combatant that
// is not a ship has the planet's larger circle. A shield that is up on a combatant that stays
// is drawn again by DrawShields, the same circle in colour 13.
void EraseShields(bool shipsClose) {
  for (const Side side : {Side::kRight, Side::kLeft}) {
    const bool drawnAgain = Stays(side, shipsClose) && SideOf(side).shield > 0;
    EraseUnlessDrawnAgain(drawnAgain, EraseShieldCircle, side);
  }
}

// The left shield first, here.
void DrawShields() {
  for (const Side side : kBothSides) {
    if (SideOf(side).shield > 0) DrawShieldCircle(side, 13);
  }
}

}  // namespace zem
