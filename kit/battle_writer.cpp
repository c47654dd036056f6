/*
 * Turns battle records into file bytes, with kBattleFields saying where and how each field is
 * stored, so that the layout lives in one table.
 */
#include "kit/battle_writer.h"

#include <algorithm>

#include "viewer/core/battle_fields.h"

namespace kit {

// "Hollow Crown" has 12 characters and gets 8 blanks; there is no terminating zero.
zem::Name20 NameField(std::string_view text) {
  zem::Name20 name;
  name.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), name.size()), name.begin());
  return name;
}

Bytes EncodeBattleRecord(const zem::BattleRecordFields& r) {
  // Starting from zeros gives bytes that no field covers a fixed value.
  Bytes out(zem::kBattleRecordSize, 0);
  for (const zem::BattleField& f : zem::kBattleFields) {
    const auto at = static_cast<std::size_t>(f.offset);
    switch (f.kind) {
      case zem::FieldKind::kSeed:
        // Low byte first: seed 1234567 (0x12D687) becomes 87 D6 12 00.
        for (int i = 0; i < 4; ++i)
          out[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(r.seed) >> (8 * i));
        break;
      case zem::FieldKind::kNumber:
        Set16(out, at, r.*f.number);
        break;
      case zem::FieldKind::kName:
        std::copy((r.*f.text).begin(), (r.*f.text).end(), out.begin() + f.offset);
        break;
    }
  }
  return out;
}

Bytes EncodeBattleFile(int count, const std::vector<zem::BattleRecordFields>& records) {
  Bytes out;
  Put16(out, count);
  for (const auto& r : records) {
    const Bytes rec = EncodeBattleRecord(r);
    out.insert(out.end(), rec.begin(), rec.end());
  }
  return out;
}

void WriteBattleFile(const std::string& path, const std::vector<zem::BattleRecordFields>& records) {
  WriteFileBytes(path, EncodeBattleFile(static_cast<int>(records.size()), records));
}

}  // namespace kit
