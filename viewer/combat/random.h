// The deterministic draw: a walk over a fixed table of 119 numbers, seeded from the record.
#pragma once

#include <array>
#include <cstdint>

#include "viewer/core/state.h"

namespace zem {

// Entries 1..119 (entry 0 unused).
extern const std::array<i16, 120> RandomTable;

// Sets randomIndex from a battle's seed. Seeds outside 0..2^31-2 are mapped onto 1..119.
void SeedRandom(i32 seed);

// Draws made since the program started; never reset, so a caller counts the difference.
extern int64_t randomDrawsMade;

// Observer of every draw, for the battle report's trace and draw count; null when unused.
using RandomDrawObserver = void (*)(i16 low, i16 high, i32 index, i16 result);
extern RandomDrawObserver randomDrawObserver;

namespace random_detail {
constexpr i32 kTableSize = 119;
// floor(a / 1000), rounding towards minus infinity also for a negative a (high below low).
inline i32 FloorThousandths(i32 a) {
  if (a >= 0) return a / 1000;
  return -((999 - a) / 1000);
}
}  // namespace random_detail

// Advances randomIndex, then returns low + the scaled table entry rounded half up; the observer,
// when one is set, sees the draw after it is made. The walk advances before it reads the table.
// Positions above 119 wrap to 1; a position below 0 (which SeedRandom never leaves behind) is
// treated the same way, so the table is never read outside 1..119 and the increment never
// overflows. Made hundreds of thousands of times in a battle, so it is expanded where it is
// called.
[[gnu::always_inline]] inline i16 RandomDraw(i16 low, i16 high) {
  const i32 index =
      (randomIndex >= random_detail::kTableSize || randomIndex < 0) ? 1 : randomIndex + 1;
  randomIndex = index;
  const i32 t = RandomTable[static_cast<std::size_t>(index)];
  const i32 n = (static_cast<i32>(high) - static_cast<i32>(low)) * t;
  // low + nearest(n / 1000) with an exact half going up, in integers.
  const auto result =
      static_cast<i16>(static_cast<i32>(low) + random_detail::FloorThousandths(n + 500));
  ++randomDrawsMade;
  if (randomDrawObserver != nullptr) randomDrawObserver(low, high, index, result);
  return result;
}

}  // namespace zem
