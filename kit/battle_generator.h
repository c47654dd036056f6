// Generated battle records, for the report's identity check, the benchmarks and the tests that
// need many varied battles: the same options give the same records on every machine (the draws
// are taken modulo from engines of fixed definition, never through library distributions).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "viewer/core/state.h"

namespace kit {

enum class BattleMix {
  kRealistic,  // what a launcher writes: every field inside its range
  kHeavy,      // every weapon slot used, large stores and masses: long, busy battles
  kHostile,    // every field anywhere in its signed range, edge values favoured
  kMixed,      // the three above, about 5 : 2 : 3
  // The benchmarks' two files, drawn as they always were so that their speed figures compare
  // across versions: two ships with ten beams, ten launchers and twenty bays a side ...
  kBenchHeavy,
  // ... and ships of every size with every fifth battle a planet, each side armed with a varied
  // number of each weapon kind (bays on about one side in three).
  kBenchRealistic,
};

// "realistic", "heavy", "hostile", "mixed", "bench-heavy", "bench-realistic"; false for another
// name.
bool BattleMixFromName(std::string_view name, BattleMix& mix);

struct BattleGeneratorOptions {
  BattleMix mix = BattleMix::kMixed;
  uint32_t seed = 1;
  int count = 1000;
  // The ship pictures a record may name (a picture the archive lacks stops the viewer). The
  // demo's ship pictures by default.
  std::vector<int16_t> shipPictures = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  // Hostile records may also name pictures the archive lacks (0, negative, beyond its end), each
  // of which ends the viewer's run in the fatal-error stop.
  bool anyPicture = false;
};

std::vector<zem::BattleRecordFields> GenerateBattles(const BattleGeneratorOptions& options);

}  // namespace kit
