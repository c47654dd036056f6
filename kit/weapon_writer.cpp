/*
 * Lays weapon specs end to end as binary records; beams and torpedoes share one encoder and differ
 * only in record size, hence in padding.
 */
#include "kit/weapon_writer.h"

namespace kit {
namespace {

Bytes Encode(const std::vector<zem::WeaponSpec>& specs, int recordSize) {
  Bytes out;
  for (const auto& spec : specs) {
    out.insert(out.end(), spec.name.begin(), spec.name.end());
    // The 24 counts a 20-byte name and two 16-bit values: size 36 leaves 12 zeros, size 38 leaves
    // 14.
    out.resize(out.size() + static_cast<std::size_t>(recordSize - 24), 0);
    Put16(out, spec.crewKill);
    Put16(out, spec.damage);
  }
  return out;
}

}  // namespace

Bytes EncodeBeamSpecs(const std::vector<zem::WeaponSpec>& specs) {
  return Encode(specs, 36);
}
Bytes EncodeTorpedoSpecs(const std::vector<zem::WeaponSpec>& specs) {
  return Encode(specs, 38);
}

void WriteBeamSpecs(const std::string& path, const std::vector<zem::WeaponSpec>& specs) {
  WriteFileBytes(path, EncodeBeamSpecs(specs));
}
void WriteTorpedoSpecs(const std::string& path, const std::vector<zem::WeaponSpec>& specs) {
  WriteFileBytes(path, EncodeTorpedoSpecs(specs));
}

}  // namespace kit
