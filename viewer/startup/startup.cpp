// The start-up steps and the main loop.
#include "viewer/startup/startup.h"

#include "viewer/battles/browser.h"
#include "viewer/combat/combat.h"
#include "viewer/core/built_in_palette.h"
#include "viewer/core/bytes.h"
#include "viewer/core/file_rule.h"
#include "viewer/core/terminal_notes.h"
#include "viewer/presentation/glyph_font.h"
#include "viewer/startup/launch_marker.h"

namespace zem {
namespace {

// PATH.DAT holds the data directory prefix byte for byte. Only the low 16 bits of its length
// count, taken as a signed number, so a file of 32768 to 65535 bytes gives an empty prefix.
void ReadPathFile() {
  platform::File file = OpenByRule("PATH.DAT");
  const i32 length = platform::FileLength(file);
  if (length > 0) {
    const auto count = static_cast<i16>(static_cast<uint16_t>(length & 0xFFFF));
    for (i32 position = 1; position <= count; ++position) {
      uint8_t byte = 0;
      ReadAt(file, position, &byte, 1);
      DataPath.push_back(static_cast<char>(byte));
    }
  }
  platform::FileClose(file);
}

// The hand-off file's length, for the terminal when the marker is wrong.
i32 handoffLength = 0;

void ReadHandoffFile() {
  platform::File file = OpenByRule(DataPath + "ZEMINIT.TMP");
  handoffLength = platform::FileLength(file);
  uint8_t word[2] = {0, 0};
  ReadAt(file, 1, word, 2);
  PlayerNumber = LittleEndian16(word);
  ReadAt(file, 3, word, 2);
  launchMarker = LittleEndian16(word);
  platform::FileClose(file);
}

}  // namespace

void FillPalette() {
  for (int i = 1; i <= 15; ++i) {
    PaletteTable[i] = kBuiltInPalette[i];
    platform::SetPaletteAttribute(i, ColourValue(PaletteTable[i]));
  }
  // Attribute 11 shows the green of row 10; its table row keeps the built-in grey.
  platform::SetPaletteAttribute(11, ColourValue(PaletteTable[10]));
}

void ReadLauncherFiles() {
  ResetGlobalState();
  ReadPathFile();
  ReadHandoffFile();
  if (launchMarker != kLaunchMarker) {
    NoteNotLaunched(handoffLength);
    HandOffToCompanion();
  }
}

void StartScreen() {
  platform::ScreenSelectMode();
  FillPalette();
  LoadGlyphFont("TECH.MOF");
}

void StartUp() {
  ReadLauncherFiles();
  StartScreen();
}

void ZemMain() {
  // A request to end the run from outside (window closed, keys run out) ends it the orderly way.
  platform::SetQuitHandler(&HandOffToCompanion);
  StartUp();
  for (;;) {
    BrowseBattles();
    RunCombat();
  }
}

}  // namespace zem
