#pragma once

#include "viewer/core/state.h"

namespace zem {

void LaunchFighter(Side side);
void StepFighters();
// Whether any fighter of the side is in flight (a slot's state above 0).
bool FightersInFlight(Side side);

}  // namespace zem
