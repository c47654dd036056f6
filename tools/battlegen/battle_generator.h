// Generated battle records for checks and benchmarks: the same records for the same seed on
// every machine (a 32-bit Mersenne Twister taken modulo, no library distributions).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "viewer/core/state.h"

namespace battlegen {

enum class Mix {
  kRealistic,  // what a launcher writes: every field inside its range
  kHeavy,      // every weapon slot used, large stores and masses: long, busy battles
  kHostile,    // every field anywhere in its signed range, edge values favoured
  kMixed,      // the three above, about 5 : 2 : 3
};

// "realistic", "heavy", "hostile", "mixed"; false for another name.
bool MixFromName(std::string_view name, Mix& mix);

struct GeneratorOptions {
  Mix mix = Mix::kMixed;
  uint32_t seed = 1;
  int count = 1000;
  // The ship pictures a record may name (a picture the archive lacks stops the viewer). The
  // demo's ship pictures by default.
  std::vector<int16_t> shipPictures = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  // Hostile records may also name pictures the archive lacks (0, negative, beyond its end), each
  // of which ends the viewer's run in the fatal-error stop.
  bool anyPicture = false;
};

std::vector<zem::BattleRecordFields> GenerateBattles(const GeneratorOptions& options);

}  // namespace battlegen
