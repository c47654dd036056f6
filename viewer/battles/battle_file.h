// The player's battle file ZEM<n>.DAT: a signed 16-bit count, then 100-byte battle records.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/core/state.h"

namespace zem {

// DataPath + "ZEM" + PlayerNumber in decimal (a negative number keeps its sign) + ".DAT".
std::string BattleFileName();

// Opens the battle file anew, reads the count at position 1, closes it.
i16 ReadBattleCount();

// Opens the battle file anew, reads record k at position 3 + (k - 1) x 100 (32-bit) into the
// global BattleRecord, closes it. Bytes past the end read as zero.
void ReadBattleRecord(i16 k);

}  // namespace zem
