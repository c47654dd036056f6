// Placeholder bodies: replaced by the real operations.
#include "viewer/combat/random.h"

namespace zem {

const std::array<i16, 120> RandomTable{};
RandomDrawObserver randomDrawObserver = nullptr;
i16 RandomDraw(i16 low, i16) {
  return low;
}
void SeedRandom(i32 seed) {
  randomIndex = seed;
}

}  // namespace zem
