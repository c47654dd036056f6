// Placeholder bodies: replaced by the real operations.
#include "viewer/combat/beams.h"

namespace zem {

void ChargeBeams(Side) {}
void FireBeamAtShip(Side, i16) {}
void FireBeamAtFighter(Side, i16) {}
void DrawBeamBar(Side, i16) {}

}  // namespace zem
