// The deterministic draw: walk, wrap, rounding and seeding.
#include "viewer/combat/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "viewer/core/state.h"

namespace {

using zem::i16;
using zem::i32;
using zem::RandomDraw;
using zem::randomIndex;
using zem::SeedRandom;

// Results of one range on entries 1 to 10 (seed 0).
std::vector<int> FirstTen(i16 low, i16 high) {
  SeedRandom(0);
  std::vector<int> results;
  for (int k = 0; k < 10; ++k) results.push_back(RandomDraw(low, high));
  return results;
}

TEST(RandomDraw, FirstEntriesForEachRangeInUse) {
  EXPECT_EQ(FirstTen(0, 1), (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(FirstTen(1, 17), (std::vector<int>{8, 7, 10, 7, 5, 4, 7, 8, 13, 2}));
  EXPECT_EQ(FirstTen(1, 100), (std::vector<int>{42, 36, 54, 39, 23, 21, 41, 45, 73, 5}));
  const std::vector<int> twenty = FirstTen(1, 20);
  EXPECT_EQ(twenty[0], 9);
  EXPECT_EQ(twenty[1], 8);
}

// One draw on table entry `entry`.
i16 DrawOnEntry(int entry, i16 low, i16 high) {
  SeedRandom(entry - 1);
  return RandomDraw(low, high);
}

TEST(RandomDraw, HalvesGoUpNotToEven) {
  struct Case {
    int entry;
    i16 low;
    i16 high;
    int expected;
  };
  const Case cases[] = {
      {31, 2, 6, 5},  // 4 x 625 / 1000 = 2.5 exactly: up to 3, not to even 2
      {21, 0, 1, 0},  // 495
      {25, 0, 1, 1},  // 523
      {75, 0, 2, 1},  // 2 x 638 / 1000 = 1.276
      {31, 5, 0, 2},  // a negative product is floored, not cut towards zero: 5 - 3.125 + 0.5
      {31, 6, 2, 4},  // a negative half goes up as well: 6 - 2.5 + 0.5 = 4, not 3
      {43, 1, 200, 197},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DrawOnEntry(c.entry, c.low, c.high), c.expected)
        << "entry " << c.entry << " bounds " << c.low << ".." << c.high;
  }
}

TEST(RandomDraw, TheTableGivesOneOnSixtyTwoEntries) {
  SeedRandom(0);
  int ones = 0;
  for (int k = 0; k < 119; ++k) ones += RandomDraw(0, 1);
  EXPECT_EQ(ones, 62);
}

TEST(RandomDraw, WalkAdvancesFirstAndWrapsAfter119) {
  SeedRandom(0);
  RandomDraw(1, 100);
  EXPECT_EQ(randomIndex, 1);
  for (int k = 2; k <= 119; ++k) RandomDraw(1, 100);
  EXPECT_EQ(randomIndex, 119);
  EXPECT_EQ(RandomDraw(1, 100), 42);  // the 120th draw is entry 1 again
  EXPECT_EQ(randomIndex, 1);

  SeedRandom(118);
  EXPECT_EQ(RandomDraw(1, 100), 1 + (99 * 741 + 500) / 1000);
  EXPECT_EQ(randomIndex, 119);
  RandomDraw(1, 100);
  EXPECT_EQ(randomIndex, 1);
}

TEST(RandomDraw, SequenceRepeatsEvery119DrawsWhateverTheRanges) {
  SeedRandom(57);
  const i16 ranges[][2] = {{0, 1}, {1, 17}, {1, 20}, {1, 100}, {1, 200}, {2, 6}};
  std::vector<int> first;
  for (int k = 0; k < 119; ++k) first.push_back(RandomDraw(ranges[k % 6][0], ranges[k % 6][1]));
  for (int k = 0; k < 119; ++k) {
    // entry k + 58 again, asked with the same range as its first use
    EXPECT_EQ(RandomDraw(ranges[k % 6][0], ranges[k % 6][1]), first[k]) << k;
  }
}

// The first table entry a seed leads to.
int FirstEntryAfter(i32 seed) {
  SeedRandom(seed);
  RandomDraw(0, 1);
  return randomIndex;
}

TEST(SeedRandom, ValidSeedsAreTakenExactly) {
  EXPECT_EQ(FirstEntryAfter(0), 1);
  EXPECT_EQ(FirstEntryAfter(117), 118);
  EXPECT_EQ(FirstEntryAfter(118), 119);
  EXPECT_EQ(FirstEntryAfter(119), 1);
  EXPECT_EQ(FirstEntryAfter(120), 1);
  EXPECT_EQ(FirstEntryAfter(INT32_MAX - 1), 1);
  SeedRandom(1000000);
  EXPECT_EQ(randomIndex, 1000000);
}

TEST(SeedRandom, SeedsOutsideTheWalkMapOntoTheTable) {
  EXPECT_EQ(FirstEntryAfter(INT32_MAX), 1);  // like every seed above 118
  EXPECT_EQ(FirstEntryAfter(-1), 119);       // starts at position 118
  EXPECT_EQ(FirstEntryAfter(-119), 1);       // starts at position 0
  EXPECT_EQ(FirstEntryAfter(-120), 119);
  const int fromMinimum = FirstEntryAfter(INT32_MIN);
  EXPECT_EQ(fromMinimum, ((INT32_MIN % 119) + 119) % 119 + 1);
  // A walk from a mapped seed goes on over the table like any other.
  SeedRandom(INT32_MIN);
  for (int k = 0; k < 500; ++k) {
    RandomDraw(1, 200);
    ASSERT_GE(randomIndex, 1);
    ASSERT_LE(randomIndex, 119);
  }
}

struct Seen {
  i16 low, high;
  i32 index;
  i16 result;
};
std::vector<Seen> seen;
void Record(i16 low, i16 high, i32 index, i16 result) {
  seen.push_back({low, high, index, result});
}

TEST(RandomDraw, ObserverSeesEveryDrawAfterItIsMade) {
  seen.clear();
  zem::randomDrawObserver = Record;
  SeedRandom(30);
  const i16 r = RandomDraw(2, 6);
  RandomDraw(0, 1);
  zem::randomDrawObserver = nullptr;
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].low, 2);
  EXPECT_EQ(seen[0].high, 6);
  EXPECT_EQ(seen[0].index, 31);
  EXPECT_EQ(seen[0].result, r);
  EXPECT_EQ(seen[1].index, 32);
  EXPECT_EQ(seen[1].result, 1);  // 607
}

}  // namespace
