/*
 * Loads one weapon's record by type from its data file into the matching global spec, which
 * callers such as LaunchTorpedo read straight afterwards.
 */
#include "viewer/combat/weapon_specs.h"

#include <algorithm>
#include <array>

#include "viewer/core/bytes.h"
#include "viewer/core/file_rule.h"

namespace zem {
namespace {

// Reads one record and keeps the name and the last two words, the strengths.
void ReadSpec(const char* fileName, i16 type, int recordSize, WeaponSpec& spec) {
  if (type < 1 || type > 10) return;
  std::array<uint8_t, kTorpedoSpecSize> bytes{};
  platform::File file = OpenByRule(fileName);
  // Positions count from 1: beam type 3 starts at 2 * 36 + 1 = 73.
  ReadAt(file, static_cast<i32>(type - 1) * recordSize + 1, bytes.data(),
         static_cast<std::size_t>(recordSize));
  platform::FileClose(file);
  std::copy_n(bytes.begin(), spec.name.size(), spec.name.begin());
  // Counted from the record's end to serve both sizes: crewKill is at offset 32 for beams, 34 for
  // torpedoes.
  spec.crewKill = LittleEndian16(&bytes[recordSize - 4]);
  spec.damage = LittleEndian16(&bytes[recordSize - 2]);
}

}  // namespace

void ReadBeamSpec(i16 type) {
  ReadSpec("BEAMSPEC.DAT", type, kBeamSpecSize, currentBeamSpec);
}

void ReadTorpedoSpec(i16 type) {
  ReadSpec("TORPSPEC.DAT", type, kTorpedoSpecSize, currentTorpedoSpec);
}

}  // namespace zem
