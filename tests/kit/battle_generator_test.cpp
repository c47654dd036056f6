// The battle generator: the same options give the same file on every machine and in every
// version (the report's identity check and the benchmarks' speed figures compare across
// versions), and the pictures it names are the ones the options allow.
#include "kit/battle_generator.h"

#include <gtest/gtest.h>

#include <set>

#include "kit/battle_writer.h"
#include "tests/support/fixtures.h"

namespace {

using kit::BattleMix;

kit::BattleGeneratorOptions Options(BattleMix mix, uint32_t seed, int count, bool anyPicture) {
  kit::BattleGeneratorOptions options;
  options.mix = mix;
  options.seed = seed;
  options.count = count;
  options.anyPicture = anyPicture;
  return options;
}

// Fingerprints of files the generator wrote when its mixes were made; a changed draw anywhere
// changes them.
TEST(BattleGenerator, FilesStayAsTheyWereFirstDrawn) {
  struct Case {
    const char* mix;
    uint32_t seed;
    int count;
    bool anyPicture;
    uint64_t hash;
  };
  const Case cases[] = {
      {"mixed", 20261221, 10000, false, 0xabb36d39f07ae9c8},  // the report's identity check
      {"hostile", 7, 300, true, 0x8419da7160956557},          // ... and its fatal stops
      {"realistic", 1, 300, false, 0xe343047407426d2d},
      {"heavy", 7, 300, false, 0x7d697200f57cfbc5},
      {"mixed", 0, 300, true, 0x9618eecf4ef59d27},
      {"bench-heavy", 20240611, 100, false, 0xb88da0588ec05418},  // bench/report_throughput.sh
      {"bench-realistic", 20240611, 500, false, 0x87835ea5129c3ca8},
  };
  for (const Case& c : cases) {
    BattleMix mix{};
    ASSERT_TRUE(kit::BattleMixFromName(c.mix, mix)) << c.mix;
    const auto battles = kit::GenerateBattles(Options(mix, c.seed, c.count, c.anyPicture));
    const kit::Bytes file = kit::EncodeBattleFile(c.count, battles);
    EXPECT_EQ(file.size(), 2u + 100u * c.count) << c.mix;
    EXPECT_EQ(zemtest::Fnv1a(file), c.hash) << c.mix << " seed " << c.seed;
  }
  BattleMix mix = BattleMix::kHeavy;
  EXPECT_FALSE(kit::BattleMixFromName("Mixed", mix));
  EXPECT_EQ(mix, BattleMix::kHeavy);
}

// Every mix names only the allowed ship pictures, so its battles replay in the demo's game
// folder; hostile battles with anyPicture also name pictures the archive lacks.
TEST(BattleGenerator, ShipPicturesAreTheAllowedOnesUnlessAnyPictureIsAsked) {
  for (const BattleMix mix :
       {BattleMix::kRealistic, BattleMix::kHeavy, BattleMix::kHostile, BattleMix::kMixed,
        BattleMix::kBenchHeavy, BattleMix::kBenchRealistic}) {
    kit::BattleGeneratorOptions options = Options(mix, 3, 400, false);
    options.shipPictures = {7, 9};
    std::set<int> named;
    for (const auto& r : kit::GenerateBattles(options))
      named.insert({r.leftPicture, r.rightPicture});
    EXPECT_EQ(named, (std::set<int>{7, 9})) << static_cast<int>(mix);
  }
  std::set<int> named;
  for (const auto& r : kit::GenerateBattles(Options(BattleMix::kHostile, 3, 400, true))) {
    named.insert({r.leftPicture, r.rightPicture});
  }
  EXPECT_TRUE(named.count(0) == 1 && named.count(-1) == 1 && named.count(152) == 1);
}

}  // namespace
