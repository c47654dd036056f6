/*
 * Builds the record by walking kBattleFields, so a field's offset is set in that table alone.
 */
#include "viewer/core/battle_record.h"

#include <algorithm>

#include "viewer/core/battle_fields.h"
#include "viewer/core/bytes.h"

namespace zem {

// No length is passed, so bytes must point at 100 readable bytes.
BattleRecordFields DecodeBattleRecord(const uint8_t* bytes) {
  BattleRecordFields r;
  for (const BattleField& f : kBattleFields) {
    const uint8_t* at = bytes + f.offset;
    switch (f.kind) {
      case FieldKind::kSeed:
        r.seed = LittleEndian32(at);
        break;
      case FieldKind::kNumber:
        r.*f.number = LittleEndian16(at);
        break;
      case FieldKind::kName:
        // All 20 bytes are copied as stored, with no terminator added.
        std::copy_n(at, (r.*f.text).size(), (r.*f.text).begin());
        break;
    }
  }
  return r;
}

}  // namespace zem
