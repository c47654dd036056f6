// The player's battle file: the count, and one record at a time into BattleRecord. The file is
// opened anew for every read and never written.
#include "viewer/battles/battle_file.h"

#include "viewer/core/battle_fields.h"
#include "viewer/core/bytes.h"
#include "viewer/core/file_rule.h"
#include "viewer/core/terminal_notes.h"

namespace zem {
std::string BattleFileName() {
  return DataPath + "ZEM" + std::to_string(PlayerNumber) + ".DAT";
}

i16 ReadBattleCount() {
  platform::File file = OpenByRule(BattleFileName());
  // The browser opens: no battle is shown yet.
  NoteBattleShown(0, BattleFileName(), platform::FileLength(file));
  uint8_t word[2] = {0, 0};
  ReadAt(file, kBattleCountPosition, word, 2);
  platform::FileClose(file);
  return LittleEndian16(word);
}

void ReadBattleRecord(i16 k) {
  const i32 position = BattleRecordPosition(k);
  platform::File file = OpenByRule(BattleFileName());
  NoteBattleShown(k, BattleFileName(), platform::FileLength(file));
  uint8_t bytes[kBattleRecordSize] = {};
  ReadAt(file, position, bytes, sizeof bytes);
  platform::FileClose(file);
  BattleRecord = DecodeBattleRecord(bytes);
}

}  // namespace zem
