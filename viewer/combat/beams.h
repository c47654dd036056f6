// Beam weapons: charging with the bars, shots at the enemy and at fighters.
#pragma once

#include "viewer/core/state.h"

namespace zem {

void ChargeBeams(Side side);
void FireBeamAtShip(Side side, i16 beam);
void FireBeamAtFighter(Side side, i16 beam);
// Draws the charge bar of one beam of a side at its current charge.
void DrawBeamBar(Side side, i16 beam);

}  // namespace zem
