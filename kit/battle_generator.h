// Battles made from a fixed seed, for the benchmarks and the tests that need many varied ones:
// the same seed gives the same battles on every machine.
#pragma once

#include <cstdint>
#include <vector>

#include "viewer/core/battle_record.h"

namespace kit {

// Two ships with ten beams, ten launchers and twenty bays a side; their masses, crews, shields,
// ammunition, weapon types, owners and pictures vary.
std::vector<zem::BattleRecordFields> HeavyBattles(int count, uint32_t seed);

// Ships of every size and every fifth battle a planet, each side armed with a varied number of
// each weapon kind (bays on about one side in three).
std::vector<zem::BattleRecordFields> RealisticBattles(int count, uint32_t seed);

}  // namespace kit
