// Battle files: a signed 16-bit count, then 100-byte records, little-endian.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/bytes.h"
#include "viewer/core/state.h"

namespace kit {

// A 20-byte name field: the text, filled up with blanks to the full width (cut at 20).
zem::Name20 NameField(std::string_view text);

Bytes EncodeBattleRecord(const zem::BattleRecordFields& record);
// The whole file; `count` is written as given (it may differ from records.size()).
Bytes EncodeBattleFile(int count, const std::vector<zem::BattleRecordFields>& records);
void WriteBattleFile(const std::string& path, const std::vector<zem::BattleRecordFields>& records);

}  // namespace kit
