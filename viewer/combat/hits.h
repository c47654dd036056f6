// Hit resolution: the only code that changes shields, hull damage and crews during a battle.
#pragma once

#include "viewer/core/state.h"

namespace zem {

void ApplyHit(Side side, i16 damage, i16 crewKill);

}  // namespace zem
