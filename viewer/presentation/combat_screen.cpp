#include "viewer/presentation/combat_screen.h"

#include <array>
#include <string_view>

#include "platform/platform.h"
#include "viewer/battles/planet.h"
#include "viewer/combat/weapon_specs.h"
#include "viewer/core/state.h"
#include "viewer/presentation/glyph_font.h"
#include "viewer/presentation/pictures.h"

namespace zem {
namespace {

constexpr int kLabelColour = 11;

std::string_view NameText(const Name20& name) {
  return {reinterpret_cast<const char*>(name.data()), name.size()};
}

void WriteAt(int row, int column, std::string_view text) {
  platform::TextLocate(row, column);
  platform::TextWrite(text);
}

// A weapon's name on its own line; the line end leaves the cursor at column 1 of the next row.
void WriteNameLine(int row, int column, const Name20& name) {
  WriteAt(row, column, NameText(name));
  platform::TextLineEnd();
}

// Recolours the box column by column from the left, each column from the top: a pixel of colour
// c takes newColours[c], or stays as it is where that is kKeep.
constexpr int kKeep = -1;
void Recolour(int left, int top, int right, int bottom, const std::array<int, 16>& newColours) {
  for (int x = left; x <= right; ++x) {
    for (int y = top; y <= bottom; ++y) {
      const int colour = newColours[static_cast<std::size_t>(platform::GetPixel(x, y) & 15)];
      if (colour != kKeep) platform::SetPixel(x, y, colour);
    }
  }
}

// Both pictures come with colours 1..5. The right one keeps them, so anything it shows in the
// left picture's range 6..11 goes black; the left one moves up to 6..10.
void RemapPictureAreas() {
  constexpr int keep = kKeep;
  constexpr std::array<int, 16> kRightColours = {keep, keep, keep, keep, keep, keep, 0,    0,
                                                 0,    0,    0,    0,    keep, keep, keep, keep};
  constexpr std::array<int, 16> kLeftColours = {keep, 6, 7, 8, 9,    10,   0,    0,
                                                0,    0, 0, 0, keep, keep, keep, keep};
  Recolour(330, 250, 435, 350, kRightColours);
  Recolour(10, 250, 115, 350, kLeftColours);
}

void WriteLabels() {
  const BattleRecordFields& rec = BattleRecord;
  platform::TextSetColour(kLabelColour);

  WriteAt(17, 17, "Shields:");
  WriteAt(18, 17, "Damage:");
  WriteAt(19, 17, "Crew:");
  platform::TextLocate(20, 17);
  if (rec.leftTorpedoType > 0) {
    platform::TextWrite("Torpedoes:");
    ReadTorpedoSpec(rec.leftTorpedoType);
    WriteNameLine(21, 17, currentTorpedoSpec.name);
  }
  // Written wherever the cursor stands: after a torpedo line that is row 22, column 1.
  if (rec.leftBayCount > 0) platform::TextWrite("Fighters:");

  WriteAt(17, 56, "Shields:");
  WriteAt(18, 56, "Damage:");
  platform::TextLocate(19, 56);
  if (rec.isPlanet == 0) {
    platform::TextWrite("Crew:");
    platform::TextLocate(20, 56);
    if (rec.rightTorpedoType > 0) {
      platform::TextWrite("Torpedoes:");
      ReadTorpedoSpec(rec.rightTorpedoType);
      WriteNameLine(21, 56, currentTorpedoSpec.name);
    }
  }
  // On the right the cursor goes back to row 20, so "Fighters:" covers "Torpedoes:".
  platform::TextLocate(20, 56);
  if (rec.rightBayCount > 0) platform::TextWrite("Fighters:");

  if (rec.leftBeamCount > 0) {
    WriteAt(24, 2, "Beam");
    WriteAt(25, 2, "Weapons");
    ReadBeamSpec(rec.leftBeamType);
    WriteNameLine(26, 2, currentBeamSpec.name);
  }
  if (rec.rightBeamCount > 0) {
    WriteAt(24, 42, "Beam");
    WriteAt(25, 42, "Weapons");
    ReadBeamSpec(rec.rightBeamType);
    WriteNameLine(26, 42, currentBeamSpec.name);
  }
}

}  // namespace

void DrawCombatScreen() {
  const BattleRecordFields& rec = BattleRecord;

  platform::ScreenClear(0);
  platform::Box(1, 1, 639, 200, 13);
  platform::Box(1, 202, 320, 439, 11);
  platform::Box(320, 202, 639, 439, 11);

  textColour = 14;
  textFrameStyle = 0;
  textBackgroundStyle = 0;
  textBackgroundColour = 0;
  DrawText(NameText(rec.leftName), 20, 210);
  DrawText(NameText(rec.rightName), 330, 210);
  textColour = kLabelColour;
  DrawText("< ESC = Quit >", 10, 450);

  // The pictures stay invisible until both have their colours.
  for (int a = 1; a <= 10; ++a) platform::SetPaletteAttribute(a, 0);
  platform::SetPaletteAttribute(11, ColourValue(PaletteTable[10]));

  DrawPicture(10, 250, rec.leftPicture, kNoFrame, kKeepPalette, kComputeColourValue);
  for (int row = 1; row <= 5; ++row) SavedPalette[row] = PaletteTable[row];
  if (rec.isPlanet == 0) {
    DrawPicture(330, 250, rec.rightPicture, kNoFrame, kKeepPalette, kComputeColourValue);
  } else if (rec.isPlanet == 1) {
    DrawPicture(330, 250, PlanetPicture(), kNoFrame, kKeepPalette, kComputeColourValue);
  }

  RemapPictureAreas();
  if (rec.isPlanet == 1) ApplyPlanetColours();

  for (int a = 6; a <= 10; ++a) platform::SetPaletteAttribute(a, ColourValue(SavedPalette[a - 5]));
  for (int a = 1; a <= 5; ++a) platform::SetPaletteAttribute(a, ColourValue(PaletteTable[a]));

  WriteLabels();
}

}  // namespace zem
