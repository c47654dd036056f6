// The seed a battle gets when its TOML gives none.
#pragma once

#include <cstdint>

#include "viewer/core/state.h"

namespace zemkit {

// FNV-1a (32-bit: offset basis 2166136261, prime 16777619) over record bytes 4 to 99 as they
// are written, that is every field but the seed itself, reduced modulo 2^31 - 1. The result
// lies in 0 .. 2^31 - 2, the range a seed may take.
int32_t DeriveSeed(const zem::BattleRecordFields& record);

}  // namespace zemkit
