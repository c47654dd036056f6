// Placeholder bodies: replaced by the real operations.
#include "viewer/combat/hits.h"

namespace zem {

void ApplyHit(Side, i16, i16) {}

}  // namespace zem
