// Battle files from TOML. The document holds [[battle]] tables, one per record, each naming
// record fields as the record does (seed, planetTemperature, isPlanet, leftMass, ...,
// rightShield). A field left out is 0 (names: blank); a seed left out is DeriveSeed's. Names
// are 20-byte fields filled up with blanks; each character of a name is one byte, U+0000 to
// U+00FF. A battle may also carry `note` (a string) and `expect` (a table): both are for
// readers and checks and are not written.
//
// Top-level keys, all optional: `count` (the record count written at the start; default the
// number of battles), `trailing` (hex bytes written after the records) and `truncated` (hex of
// a whole file too short to hold a count: 0 or 1 bytes, with no count and no battles).
//
// Unless `unchecked`, every record must keep the ranges of BattleRecordProblems, the count
// must match the battles, and neither `trailing` nor `truncated` may appear. Any value must
// fit its field (16 bits signed; the seed 32 bits signed) even when unchecked.
#pragma once

#include <toml++/toml.h>

#include <string>

#include "kit/bytes.h"

namespace zemkit {

kit::Bytes BuildBattleFile(const toml::table& document, const std::string& source, bool unchecked);

}  // namespace zemkit
