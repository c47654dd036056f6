// Placeholder bodies: replaced by the real operations.
#include "viewer/combat/fighters.h"

namespace zem {

void LaunchFighter(Side) {}
void StepFighters() {}

}  // namespace zem
