// The deterministic draw: a walk over a fixed table of 119 numbers, seeded from the record.
#pragma once

#include <array>

#include "viewer/core/state.h"

namespace zem {

// Entries 1..119 (entry 0 unused).
extern const std::array<i16, 120> RandomTable;

// Advances randomIndex, then returns low + the scaled table entry rounded half up.
i16 RandomDraw(i16 low, i16 high);

// Sets randomIndex from a battle's seed. Seeds outside 0..2^31-2 are mapped onto 1..119.
void SeedRandom(i32 seed);

// Observer of every draw, for the battle report's trace and draw count; null when unused.
using RandomDrawObserver = void (*)(i16 low, i16 high, i32 index, i16 result);
extern RandomDrawObserver randomDrawObserver;

}  // namespace zem
