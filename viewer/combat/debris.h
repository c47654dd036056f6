#pragma once

#include "viewer/core/battle_record.h"

namespace zem {

// Side kRight is the right combatant; any other value the left.
void DrawShipDebris(Side side);

}  // namespace zem
