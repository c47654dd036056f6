#pragma once

#include "viewer/core/state.h"

namespace zem {

// One torpedo of `side` at the opposing combatant; exactly one draw.
void LaunchTorpedo(Side side);

}  // namespace zem
