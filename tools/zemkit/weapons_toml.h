// BEAMSPEC.DAT and TORPSPEC.DAT from TOML: [[beam]] and [[torpedo]] tables, types 1 to 10 in
// order, each with `name` (up to 20 characters, one byte each, filled up with blanks),
// `crewKill` and `damage`. Unless `unchecked`: exactly ten of each, strengths 0 or more.
#pragma once

#include <toml++/toml.h>

#include <string>
#include <vector>

#include "viewer/core/state.h"

namespace zemkit {

struct WeaponTables {
  std::vector<zem::WeaponSpec> beams;
  std::vector<zem::WeaponSpec> torpedoes;
};

WeaponTables ReadWeaponTables(const toml::table& document, const std::string& source,
                              bool unchecked);

}  // namespace zemkit
