// Placeholder bodies: replaced by the real operations.
#include "viewer/combat/torpedoes.h"

namespace zem {

void LaunchTorpedo(Side) {}

}  // namespace zem
