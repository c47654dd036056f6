/*
 * Runs the selection screen: it sets the palette, draws the fixed frame and key hints, then shows
 * one battle at a time until the player picks one. Each step to another battle goes through
 * ShowBattle, which loads the record into the global BattleRecord, and the text and picture code
 * read it from there. BrowserState carries the battle number and the last chosen picture from one
 * battle to the next, while PaletteTable and the text style variables are globals changed along
 * the way.
 */
#include "viewer/battles/browser.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "viewer/battles/battle_file.h"
#include "viewer/battles/planet.h"
#include "viewer/core/built_in_palette.h"
#include "viewer/presentation/glyph_font.h"
#include "viewer/presentation/number_text.h"
#include "viewer/presentation/pictures.h"
#include "viewer/startup/startup.h"

namespace zem {
namespace {

// Indexed directly by player number; entry 0 only fills the place before player 1.
constexpr std::array<i16, 12> kEmblems{0, 21, 48, 52, 71, 83, 93, 94, 115, 126, 138, 151};

// Attribute 10 on the selection screen: red 0, green 60, blue 0.
constexpr i32 kBrowserGreen = 15360;
constexpr int kLineColour = 10;

// A view into the record itself, not a copy: the next ReadBattleRecord changes what it shows. All
// 20 characters are included.
std::string_view NameText(const Name20& name) {
  return {reinterpret_cast<const char*>(name.data()), name.size()};
}

void RefillPalette() {
  for (int i = 1; i <= 15; ++i) {
    PaletteTable[i] = kBuiltInPalette[i];
    platform::SetPaletteAttribute(i, ColourValue(PaletteTable[i]));
  }
  // Must follow the loop, which has just given attribute 10 its built-in colour. Only the screen
  // gets this green; PaletteTable[10] keeps the built-in value.
  platform::SetPaletteAttribute(10, kBrowserGreen);
}

void DrawFrameAndTitle(i16 count) {
  platform::ScreenClear(0);
  platform::FilledBox(1, 1, 639, 479, 8);
  platform::FilledBox(100, 100, 539, 379, 0);
  platform::Box(100, 100, 539, 379, 7);

  // The title is drawn twice: first in colour 0, four pixels further right and down, then in
  // colour 14 over it, which leaves the first as a shadow.
  textColour = 0;
  textFrameStyle = 0;
  textBackgroundStyle = 0;
  DrawText("ZEM ( Mirelune )", 184, 14);
  DrawText("Version 3.00", 214, 34);
  textColour = 14;
  DrawText("ZEM ( Mirelune )", 180, 10);
  DrawText("Version 3.00", 210, 30);

  textFrameStyle = 2;
  textColour = 12;
  DrawText("< P = Play >", 10, 450);
  if (count > 1) {
    DrawText("< | = Previous >", 152, 450);
    DrawText("< ~ = Next >", 332, 450);
  }
  DrawText("< ESC = Quit >", 484, 450);
}

void WriteBattleLines(const BrowserState& state) {
  platform::TextSetColour(kLineColour);
  platform::TextLocate(10, 20);
  // The two blanks wipe a digit left over when the number gets shorter, as in going from battle 10
  // back to 9.
  platform::TextWrite("Battle #" + FormatNumber(state.currentBattle) + "  ");
  platform::TextLocate(11, 20);
  platform::TextWrite(NameText(BattleRecord.leftName));
  platform::TextLocate(12, 23);
  platform::TextWrite("versus");
  platform::TextLocate(13, 20);
  if (BattleRecord.isPlanet == 1) platform::TextWrite("The planet ");
  platform::TextWrite(NameText(BattleRecord.rightName));
  platform::TextWrite("      ");
}

bool IsExtended(const platform::KeyPress& key, int scanCode) {
  return key.kind == platform::KeyKind::kExtended && key.code == scanCode;
}

bool IsCharacter(const platform::KeyPress& key, int code) {
  return key.kind == platform::KeyKind::kCharacter && key.code == code;
}

}  // namespace

i16 PlayerEmblem(i16 player) {
  if (player < 1 || player > 11) return 0;
  return kEmblems[player];
}

// The left side is tested first, so a player who owns both sides gets the left picture. planetLook
// is cleared on each call, but shownPicture is not.
void ChooseBattlePicture(BrowserState& state) {
  // Without a matching owner the picture of the battle shown before stays chosen.
  state.planetLook = 0;
  if (PlayerNumber == BattleRecord.leftOwner) {
    state.shownPicture = BattleRecord.leftPicture;
  } else if (PlayerNumber == BattleRecord.rightOwner) {
    state.shownPicture = BattleRecord.rightPicture;
    if (BattleRecord.isPlanet == 1) {
      state.shownPicture = PlanetPicture();
      state.planetLook = 1;
    }
  }
}

void ShowBattle(BrowserState& state) {
  // The record has to be read first, as both the lines and the choice of picture depend on it.
  ReadBattleRecord(state.currentBattle);
  WriteBattleLines(state);

  ChooseBattlePicture(state);
  if (state.shownPicture > 0)
    DrawPicture(250, 250, state.shownPicture, kNoFrame, kSetPalette, kComputeColourValue);
  // Comes after the picture, which is drawn with kSetPalette, so that the planet's colours are the
  // ones left in attributes 1 to 5.
  if (state.planetLook == 1) ApplyPlanetColours();
}

void BrowseBattles() {
  RefillPalette();

  BrowserState state;
  state.count = ReadBattleCount();
  // Battle 1 is shown even when the count is 0; the record's bytes past the end of the file then
  // read as zero.
  state.currentBattle = 1;

  DrawFrameAndTitle(state.count);

  // Also the starting value for ChooseBattlePicture: if the player owns neither side of battle 1,
  // the emblem is drawn as the battle's picture.
  state.shownPicture = PlayerEmblem(PlayerNumber);
  DrawPicture(10, 5, state.shownPicture, kNoFrame, kKeepPalette, kSkipColourValue);
  ShowBattle(state);

  for (;;) {
    platform::KeyPress key = platform::KeyPoll();
    while (key.kind == platform::KeyKind::kNone) key = platform::KeyPoll();

    if (IsCharacter(key, platform::kKeyEscape)) HandOffToCompanion();
    // The two limits keep currentBattle within 1 to count once there are battles; with a count of
    // 0 or 1 neither key moves.
    if (IsExtended(key, platform::kScanUp) && state.currentBattle > 1) {
      --state.currentBattle;
      ShowBattle(state);
    } else if (IsExtended(key, platform::kScanDown) && state.count > state.currentBattle) {
      ++state.currentBattle;
      ShowBattle(state);
    } else if (IsCharacter(key, 'p') || IsCharacter(key, 'P') ||
               IsCharacter(key, platform::kKeyEnter)) {
      // Nothing needs to be read again, since BattleRecord still holds the battle last shown.
      return;
    }
  }
}

}  // namespace zem
