#pragma once

#include "viewer/startup/globals.h"

namespace zem {

void LaunchFighter(Side side);
void StepFighters();

}  // namespace zem
