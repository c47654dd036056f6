/*
 * Words the viewer's messages about its files and remembers what they depend on. OpenByRule passes
 * each opened file to WarnIfEmptyDataFile, while NoteBattleShown records the battle that
 * BattleFileHint later checks against its file's length. That memory is one private record,
 * emptied by ResetTerminalNotes, which ResetGlobalState calls.
 */
#include "viewer/core/terminal_notes.h"

#include <array>
#include <cstdio>

#include "viewer/core/battle_fields.h"

namespace zem {
namespace {

struct DataFileWarning {
  std::string_view name;
  std::string_view consequence;
};
// A file's position here is also its index in `warned` and `filled`, which take their size from
// this table.
constexpr std::array<DataFileWarning, 4> kDataFiles{{
    {"TECH.MOF", "the headings and names drawn in its font stay invisible"},
    {"RESOURCE.PLN", "the first picture shown ends the viewer with \"Illegal function call\""},
    {"BEAMSPEC.DAT", "beams have no name and no strength"},
    {"TORPSPEC.DAT", "torpedoes have no name and no strength"},
}};

struct NotesState {
  std::array<bool, kDataFiles.size()> warned{};
  // Seen with content in this run: the weapon tables are opened on every shot, and their length
  // is not asked again each time.
  std::array<bool, kDataFiles.size()> filled{};
  i16 battle = 0;
  std::string battleFile;
  i32 battleFileLength = 0;
};
NotesState notes;

constexpr i32 kHandoffBytes = 4;

}  // namespace

std::string ShownName(std::string_view name) {
  std::string out = "\"";
  for (const char ch : name) {
    // Plain char may be signed: byte 0xE9 would then be negative and print as FFFFFFE9 instead of
    // E9.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      // The backslash and the quote are escaped too, so a backslash in the output always begins an
      // escape and an inner quote cannot pass for the closing one.
      out += "\\n";
    } else if (c < 32 || c > 126 || c == '"' || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// Length 0 reports an empty file, 1 to 3 a short one, and 4 or more a wrong marker; for that last
// case launchMarker must already hold the value read.
void NoteNotLaunched(i32 handoffLength) {
  const std::string handoff = ShownName(DataPath + "ZEMINIT.TMP");
  std::string why;
  if (handoffLength == 0) {
    why = handoff + " is empty or was missing";
  } else if (handoffLength < kHandoffBytes) {
    why = handoff + " holds " + std::to_string(handoffLength) + " bytes, not the launcher's 4";
  } else {
    why =
        "the marker in " + handoff + " is " + std::to_string(launchMarker) + ", not this viewer's";
  }
  platform::TerminalNote("version " + std::string(kViewerVersion) +
                         ", not started by its launcher (" + why +
                         "), ends at once; start it with: zemkit launch --player N --data DIR "
                         "--game DIR");
}

void NoteBattleShown(i16 battle, std::string_view battleFile, i32 battleFileLength) {
  notes.battle = battle;
  // Copied, because the hint may be asked for long after the caller's text is gone.
  notes.battleFile.assign(battleFile);
  notes.battleFileLength = battleFileLength;
}

i16 BattleShown() {
  return notes.battle;
}

// The text begins with "; " so that it can be appended to a cause, and an empty result adds
// nothing.
std::string BattleFileHint() {
  if (notes.battle < 1) return {};
  const int64_t start = BattleRecordOffset(notes.battle);
  const std::string where = "; " + ShownName(notes.battleFile);
  const std::string size = " (it is " + std::to_string(notes.battleFileLength) + " bytes long)";
  const std::string battle = "battle " + std::to_string(notes.battle);
  // A start equal to the length already means that no byte of the record is there. Below, a record
  // ending exactly at the length is complete and gives no hint.
  if (start >= notes.battleFileLength) return where + " holds no " + battle + size;
  if (start + kBattleRecordSize > notes.battleFileLength)
    return where + " ends inside " + battle + size;
  return {};
}

void WarnIfEmptyDataFile(std::string_view name, const platform::File& file) {
  for (std::size_t i = 0; i < kDataFiles.size(); ++i) {
    // The whole name must match, so one with a folder in front is passed over.
    if (name != kDataFiles[i].name) continue;
    // Either flag settles the file for the run: once seen with content, it is not warned about
    // even if it is empty later.
    if (notes.warned[i] || notes.filled[i]) return;
    if (platform::FileLength(file) > 0) {
      notes.filled[i] = true;
      return;
    }
    notes.warned[i] = true;
    platform::TerminalNote("warning: " + std::string(name) +
                           " in the current folder is empty or was missing, so " +
                           std::string(kDataFiles[i].consequence));
    return;
  }
}

void ResetTerminalNotes() {
  notes = NotesState{};
}

}  // namespace zem
