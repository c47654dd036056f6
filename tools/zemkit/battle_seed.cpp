/*
 * Hashes the encoded record from byte 4 on, so whatever seed the record already holds cannot
 * change the result.
 */
#include "tools/zemkit/battle_seed.h"

#include "kit/battle_writer.h"

namespace zemkit {

int32_t DeriveSeed(const zem::BattleRecordFields& record) {
  const kit::Bytes bytes = kit::EncodeBattleRecord(record);
  uint32_t hash = 2166136261u;
  for (std::size_t i = 4; i < bytes.size(); ++i) {
    hash ^= bytes[i];
    hash *= 16777619u;
  }
  return static_cast<int32_t>(hash % 2147483647u);
}

}  // namespace zemkit
