// Explosions, the destruction debris and the cosmetic random source.
#pragma once

#include "viewer/startup/globals.h"

namespace zem {

// lo + floor(|hi - lo| x r) for the next real r of the free-running source.
i16 CosmeticRandom(i16 lo, i16 hi);
void DrawExplosion(i16 x, i16 y);
// Side kRight is the right combatant; any other value the left.
void DrawShipDebris(Side side);

}  // namespace zem
