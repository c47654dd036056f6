// Placeholder bodies: replaced by the real operations.
#include "viewer/presentation/effects.h"

namespace zem {

i16 CosmeticRandom(i16 lo, i16) {
  return lo;
}
void DrawExplosion(i16, i16) {}
void DrawShipDebris(Side) {}

}  // namespace zem
