#pragma once

#include "viewer/core/state.h"

namespace zem {

void LaunchFighter(Side side);
void StepFighters();

}  // namespace zem
