// Placeholder bodies: replaced by the real operations.
#include "viewer/battles/battle_file.h"

namespace zem {

std::string BattleFileName() {
  return {};
}
i16 ReadBattleCount() {
  return 0;
}
void ReadBattleRecord(i16) {}
BattleRecordFields DecodeBattleRecord(const uint8_t*) {
  return {};
}

}  // namespace zem
