// BEAMSPEC.DAT (36-byte records: name, 12 unused bytes, crewKill, damage) and TORPSPEC.DAT
// (38-byte records: name, 14 unused bytes, crewKill, damage), types 1..10 in order.
#pragma once

#include <string>
#include <vector>

#include "kit/bytes.h"
#include "viewer/core/state.h"

namespace kit {

Bytes EncodeBeamSpecs(const std::vector<zem::WeaponSpec>& specs);
Bytes EncodeTorpedoSpecs(const std::vector<zem::WeaponSpec>& specs);
void WriteBeamSpecs(const std::string& path, const std::vector<zem::WeaponSpec>& specs);
void WriteTorpedoSpecs(const std::string& path, const std::vector<zem::WeaponSpec>& specs);

}  // namespace kit
