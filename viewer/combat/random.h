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

namespace random_detail {
// One step of the walk from `index`: advances it, then returns low + the scaled table entry
// rounded half up. The walk advances before it reads the table. Positions above 119 wrap to 1;
// a position below 0 (which SeedRandom never leaves behind) is treated the same way, so the table
// is never read outside 1..119 and the increment never overflows.
inline i16 Step(i32& index, i16 low, i16 high) {
  index = (index >= kTableSize || index < 0) ? 1 : index + 1;
  const i32 t = RandomTable[static_cast<std::size_t>(index)];
  const i32 n = (static_cast<i32>(high) - static_cast<i32>(low)) * t;
  // low + nearest(n / 1000) with an exact half going up, in integers.
  return static_cast<i16>(static_cast<i32>(low) + FloorThousandths(n + 500));
}
// Where the walk stands `draws` draws (0 or more) on from `position` (1..119, as RandomRun
// counts positions).
inline i32 PositionAfter(i32 position, int draws) {
  const i32 next = position + draws % kTableSize;
  return next > kTableSize ? next - kTableSize : next;
}
}  // namespace random_detail

// Advances randomIndex, then returns low + the scaled table entry rounded half up. Made hundreds
// of thousands of times in a battle (a ship's debris alone may take a hundred thousand), so it is
// expanded where it is called.
inline i16 RandomDraw(i16 low, i16 high) {
  i32 index = randomIndex;
  const i16 result = random_detail::Step(index, low, high);
  randomIndex = index;
  ++randomDrawsMade;
  if (randomDrawObserver != nullptr) randomDrawObserver(low, high, index, result);
  return result;
}

// A run of draws for a loop that makes many with nothing in between that looks at the walk: the
// same draws as RandomDraw, in the same order, with the position held in a register and written
// back by Finish (or at the end of the scope). While an observer is set, each draw is made by
// RandomDraw itself, with the walk and the count written back before it, so the observer sees
// every draw as it is made. Between Finish and Resume the run holds nothing, so whatever runs
// there (and however it leaves) finds the walk and the count as they stand.
class RandomRun {
 public:
  RandomRun() : index_(randomIndex), watched_(randomDrawObserver != nullptr) {}
  ~RandomRun() { Finish(); }
  RandomRun(const RandomRun&) = delete;
  RandomRun& operator=(const RandomRun&) = delete;
  i16 Draw(i16 low, i16 high) {
    if (watched_) return Watched(low, high);
    ++made_;
    return random_detail::Step(index_, low, high);
  }
  // Where the walk stands, as the position whose successor the next draw uses: 1 to 119. A
  // position outside 1..118 (as a seed may leave it before the first draw) leads to entry 1, as
  // 119 does, and is given as 119.
  i32 Position() const {
    return index_ >= 1 && index_ < random_detail::kTableSize ? index_ : random_detail::kTableSize;
  }
  // Moves the walk on by `draws` draws whose results the caller has from elsewhere (a table made
  // from the same walk); they count as made. No draw leaves the walk as it stands. An observer
  // would not see skipped draws: only for use while none is set.
  void Skip(int draws) {
    if (draws <= 0) return;
    index_ = random_detail::PositionAfter(Position(), draws);
    made_ += draws;
  }
  void Finish() {
    if (!held_) return;
    randomIndex = index_;
    randomDrawsMade += made_;
    made_ = 0;
    held_ = false;
  }
  // Takes the walk up again where it stands, after a Finish and whatever came between.
  void Resume() {
    index_ = randomIndex;
    held_ = true;
  }

 private:
  // A draw the observer sees, made as RandomDraw makes it, with the walk written back around it.
  i16 Watched(i16 low, i16 high) {
    Finish();
    const i16 result = RandomDraw(low, high);
    Resume();
    return result;
  }

  i32 index_;
  bool watched_;
  int64_t made_ = 0;
  bool held_ = true;
};

}  // namespace zem
