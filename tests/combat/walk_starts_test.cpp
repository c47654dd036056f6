// The chance walk's starts, as the battle report's odds count them: the seeds 0 to 118 start 119
// different walks, and every other seed starts one of them.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "tools/report/odds.h"
#include "viewer/combat/random.h"

namespace {

// The first 119 draws after seeding; bounds 0 and 1000 give each table entry as it stands.
std::vector<int> FirstDraws(zem::i32 seed) {
  zem::SeedRandom(seed);
  std::vector<int> draws;
  for (int i = 0; i < 119; ++i) draws.push_back(zem::RandomDraw(0, 1000));
  return draws;
}

TEST(WalkStarts, TheSeedsZeroTo118StartTheTablesNextEntryAndAreAllDifferent) {
  std::set<std::vector<int>> walks;
  for (zem::i32 seed = 0; seed < report::kWalkStarts; ++seed) {
    const std::vector<int> draws = FirstDraws(seed);
    for (int i = 0; i < 119; ++i) {
      ASSERT_EQ(draws[i], zem::RandomTable[(seed + i) % 119 + 1])
          << "seed " << seed << " draw " << i;
    }
    walks.insert(draws);
    EXPECT_EQ(report::WalkStartOfSeed(seed), seed);
  }
  EXPECT_EQ(walks.size(), 119u);
}

TEST(WalkStarts, EveryOtherSeedStartsWhereItsStartDoes) {
  const struct {
    zem::i32 seed;
    int start;
  } cases[] = {{119, 0},  {120, 0},  {5000, 0}, {INT_MAX - 1, 0}, {INT_MAX, 0},
               {-1, 118}, {-118, 1}, {-119, 0}, {-120, 118},      {INT_MIN, 110}};
  for (const auto& c : cases) {
    EXPECT_EQ(report::WalkStartOfSeed(c.seed), c.start) << c.seed;
    EXPECT_EQ(FirstDraws(c.seed), FirstDraws(c.start)) << c.seed;
  }
}

}  // namespace
