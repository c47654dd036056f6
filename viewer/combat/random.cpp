#include "viewer/combat/random.h"

namespace zem {

const std::array<i16, 120> RandomTable{
    0,                                                 // entry 0 is not used
    411, 357, 534, 387, 227, 197, 406, 449, 728, 39,   // 1..10
    467, 133, 708, 893, 7,   693, 760, 826, 43,  154,  // 11..20
    495, 632, 776, 866, 523, 468, 660, 327, 40,  367,  // 21..30
    625, 607, 879, 280, 616, 580, 252, 604, 288, 665,  // 31..40
    152, 12,  984, 782, 809, 57,  361, 459, 882, 138,  // 41..50
    985, 764, 817, 752, 239, 958, 789, 682, 43,  712,  // 51..60
    539, 243, 427, 867, 751, 166, 122, 572, 779, 955,  // 61..70
    562, 870, 513, 622, 638, 357, 128, 43,  730, 223,  // 71..80
    575, 280, 471, 262, 426, 765, 989, 945, 878, 840,  // 81..90
    550, 9,   139, 566, 323, 608, 760, 208, 306, 604,  // 91..100
    100, 121, 303, 699, 448, 918, 609, 103, 803, 706,  // 101..110
    132, 612, 439, 696, 33,  395, 312, 167, 741,       // 111..119
};

RandomDrawObserver randomDrawObserver = nullptr;
int64_t randomDrawsMade = 0;

// Seeds 0 to 2^31 - 2 are taken as they are: the first draw then uses entry seed + 1, or entry 1
// from seed 119 on. 2^31 - 1 has no successor and behaves like every other seed above 118: it
// starts at position 119, so the first draw uses entry 1. A negative seed starts at position
// ((seed mod 119) + 119) mod 119, a position from 0 to 118 (seed -1 starts at 118, so its first
// draw uses entry 119).
void SeedRandom(i32 seed) {
  if (seed == INT32_MAX) {
    randomIndex = random_detail::kTableSize;
  } else if (seed < 0) {
    randomIndex = ((seed % random_detail::kTableSize) + random_detail::kTableSize) %
                  random_detail::kTableSize;
  } else {
    randomIndex = seed;
  }
}

}  // namespace zem
