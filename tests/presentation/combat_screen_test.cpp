/*
 * Draws the combat screen from prepared files and battle fields, then reads back pixels, palette
 * attributes and text cells to check the result. The fixture writes the data files, loads the font
 * and sets the two picture numbers. A test then changes the global BattleRecord or the files and
 * calls DrawCombatScreen, so the fixture has to be built first or its constructor would overwrite
 * those changes. Tests that loop over cases build a new fixture for each case.
 */
#include "viewer/presentation/combat_screen.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kit/battle_writer.h"
#include "kit/weapon_writer.h"
#include "platform/platform.h"
#include "tests/support/screen_fixtures.h"
#include "viewer/battles/planet.h"
#include "viewer/core/built_in_palette.h"
#include "viewer/core/fatal.h"
#include "viewer/presentation/glyph_font.h"

namespace zem {
namespace {

using zemtest::AllPixels;
using zemtest::CellColour;
using zemtest::CellText;
using zemtest::CountPixels;
using zemtest::MakePicture;
using zemtest::PaletteValues;
using zemtest::ScratchRun;

// Every colour 0..15 in diagonal stripes over the whole 104 x 92 picture.
uint8_t Stripes(int x, int y) {
  return static_cast<uint8_t>((x + y) % 16);
}

// Each number is both the archive slot the battle asks for and the last argument to MakePicture,
// so the picture built in memory matches the one stored in that slot.
constexpr int kLeftPicture = 4;
constexpr int kRightPicture = 9;

// A screen's files in the scratch directory: block font, pictures 1..42 (so that every planet
// picture exists), weapon tables named "Beam n" and "Torpedo n".
struct CombatScreen {
  // Declared first, so the run exists before the constructor body asks it for paths.
  ScratchRun run;
  // These copies are built with the same arguments as archive entries 4 and 9, which lets tests
  // compare the screen's palette with theirs without reading the archive.
  kit::Picture left = MakePicture(104, 92, Stripes, kLeftPicture);
  kit::Picture right = MakePicture(104, 92, Stripes, kRightPicture);

  CombatScreen() {
    std::vector<std::pair<int, kit::Picture>> pictures;
    for (int n = 1; n <= 42; ++n) pictures.emplace_back(n, MakePicture(104, 92, Stripes, n));
    zemtest::WriteArchive(run.Path("RESOURCE.PLN"), pictures);
    kit::WriteBeamSpecs(run.Path("BEAMSPEC.DAT"), zemtest::NamedWeaponSpecs("Beam"));
    kit::WriteTorpedoSpecs(run.Path("TORPSPEC.DAT"), zemtest::NamedWeaponSpecs("Torpedo"));
    // Every glyph is 5 wide. The pixel counts and name positions in the tests below depend on that
    // width.
    kit::WriteGlyphFont(run.Path("TECH.MOF"), zemtest::BlockFont([](int) { return 5; }));
    // The font can only be loaded once TECH.MOF has been written on the line above.
    LoadGlyphFont("TECH.MOF");
    // Gives the palette rows a known start. The first test relies on it when it expects built-in
    // row 10 in attribute 11.
    for (int row = 1; row <= 15; ++row) PaletteTable[row] = kBuiltInPalette[row];
    BattleRecord.leftPicture = kLeftPicture;
    BattleRecord.rightPicture = kRightPicture;
  }
};

// Two pictures share one 16-colour palette: the right one keeps attributes 1..5 for its own
// colours and the left one is moved to 6..10. Source colours that would fall in the other
// picture's share have to go black.
TEST(DrawCombatScreen, MovesTheLeftPictureToAttributesSixToTen) {
  CombatScreen screen;
  DrawCombatScreen();
  for (int y = 0; y < 92; ++y) {
    for (int x = 0; x < 104; ++x) {
      const int c = Stripes(x, y);
      // Colour 3 becomes 8, colour 8 becomes 0, and 0 and 12..15 stay as they are. The move and
      // the blanking both go by the source colour, so a pixel just moved to 8 must not then be
      // blanked.
      const int left = c >= 1 && c <= 5 ? c + 5 : (c >= 6 && c <= 11 ? 0 : c);
      const int right = c >= 6 && c <= 11 ? 0 : c;
      ASSERT_EQ(platform::GetPixel(10 + x, 250 + y), left) << x << "," << y;
      ASSERT_EQ(platform::GetPixel(330 + x, 250 + y), right) << x << "," << y;
    }
  }
  for (int a = 1; a <= 5; ++a) {
    // Attributes count from 1 and a picture's palette from 0, hence a - 1. After drawing,
    // PaletteTable holds the right picture's triples and SavedPalette the left's.
    EXPECT_EQ(platform::PaletteAttribute(a), PaletteValues(screen.right)[a - 1]) << a;
    EXPECT_EQ(platform::PaletteAttribute(a + 5), PaletteValues(screen.left)[a - 1]) << a;
    EXPECT_EQ(SavedPalette[a].c2, screen.left.palette[a - 1].c2) << a;
    EXPECT_EQ(PaletteTable[a].c2, screen.right.palette[a - 1].c2) << a;
  }
  EXPECT_EQ(platform::PaletteAttribute(11), ColourValue(kBuiltInPalette[10]));
}

// The recolouring covers 330..435 and 10..115 by 250..350, wherever the pictures end: a wide
// or a tall picture keeps its colours past that box, and a small one has none to lose.
TEST(DrawCombatScreen, TheRecolouredAreasAre106By101WhateverThePictures) {
  struct Case {
    const char* what;
    int width, height;
  };
  // The wide one stays above the panels' text rows (from y 256), which the labels write over.
  const Case cases[] = {{"wide", 200, 6}, {"tall", 8, 120}};
  for (const Case& c : cases) {
    CombatScreen screen;
    // One colour from each range that changes: 1 turns to 6 on the left, 7 turns to 0 on the
    // right. A pixel the recolouring missed therefore still shows its source value.
    const auto leftColour = [](int, int) { return uint8_t{1}; };
    const auto rightColour = [](int, int) { return uint8_t{7}; };
    // Replaces the fixture's archive, so it must come after the fixture is built and before the
    // draw.
    zemtest::WriteArchive(
        screen.run.Path("RESOURCE.PLN"),
        {{kLeftPicture, MakePicture(c.width, c.height, leftColour, kLeftPicture)},
         {kRightPicture, MakePicture(c.width, c.height, rightColour, kRightPicture)}});
    DrawCombatScreen();
    for (int y = 250; y < 250 + c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // Offsets 0..105 make 106 columns and 250..350 make 101 rows. The wide picture keeps its
        // colours in columns 106..199, the tall one in rows 351..369.
        const bool inside = x <= 105 && y <= 350;
        ASSERT_EQ(platform::GetPixel(10 + x, y), inside ? 6 : 1) << c.what << " " << x << "," << y;
        ASSERT_EQ(platform::GetPixel(330 + x, y), inside ? 0 : 7) << c.what << " " << x << "," << y;
      }
    }
  }
}

TEST(DrawCombatScreen, OutlinesNamesAndStyleLeftBehind) {
  CombatScreen screen;
  BattleRecord.leftName = kit::NameField("AB");
  // The explicit length 3 keeps the zero byte and the D; built from the bare literal, the string
  // would end after C.
  BattleRecord.rightName = kit::NameField(std::string("C\0D", 3));
  // Non-zero values on purpose, so the zeros checked at the end show that drawing resets them.
  textBackgroundStyle = 2;
  textFrameStyle = 1;
  textBackgroundColour = 6;
  DrawCombatScreen();
  EXPECT_TRUE(AllPixels(1, 1, 639, 1, 13));
  EXPECT_TRUE(AllPixels(1, 1, 1, 200, 13));
  EXPECT_TRUE(AllPixels(639, 1, 639, 200, 13));
  EXPECT_TRUE(AllPixels(1, 200, 639, 200, 13));
  EXPECT_TRUE(AllPixels(2, 2, 638, 199, 0));
  EXPECT_TRUE(AllPixels(1, 202, 639, 202, 11));
  EXPECT_TRUE(AllPixels(320, 202, 320, 439, 11));
  EXPECT_TRUE(AllPixels(1, 439, 639, 439, 11));
  // The row between the upper box and the lower lines stays black.
  EXPECT_TRUE(AllPixels(0, 201, 639, 201, 0));
  // Names in colour 14, 5-wide blocks; the blanks of the field only move the pen.
  EXPECT_EQ(CountPixels(0, 203, 319, 240, 14), 2 * 5 * 8);
  // A 5-wide glyph moves the pen by 6: A fills 21..25 and B starts at 27. On the right, C starts
  // at 331 and leaves the pen at 337, so the extra 1 puts D at 338.
  EXPECT_TRUE(AllPixels(21, 211, 25, 218, 14));
  EXPECT_TRUE(AllPixels(27, 211, 31, 218, 14));
  EXPECT_EQ(CountPixels(321, 203, 638, 240, 14), 2 * 5 * 8);
  EXPECT_TRUE(AllPixels(331, 211, 335, 218, 14));
  EXPECT_TRUE(AllPixels(338, 211, 342, 218, 14));  // the zero byte advanced the pen by 1
  // The quit hint in colour 11, no frame.
  EXPECT_EQ(CountPixels(0, 440, 639, 479, 11), 10 * 5 * 8);
  EXPECT_EQ(textColour, 11);
  EXPECT_EQ(textFrameStyle, 0);
  EXPECT_EQ(textBackgroundStyle, 0);
  EXPECT_EQ(textBackgroundColour, 0);
}

// Lists only the cells a case cares about; anything else on the screen goes unchecked.
struct LabelCase {
  const char* what;
  i16 isPlanet;
  i16 leftTorpedoType, leftBayCount, rightTorpedoType, rightBayCount;
  std::vector<std::tuple<int, int, std::string>> shown;  // row, column, text
};

TEST(DrawCombatScreen, Labels) {
  // On a ship's right side with both weapons, row 20 reads "Fighters::", which is "Torpedoes:"
  // with its first nine characters replaced by "Fighters:". The left side puts its fighters on row
  // 22 instead. A planet shows no crew label and ignores its torpedo type.
  const LabelCase cases[] = {
      {"ships with neither torpedoes nor bays",
       0,
       0,
       0,
       0,
       0,
       {{17, 17, "Shields:"},
        {18, 17, "Damage: "},
        {19, 17, "Crew:   "},
        {20, 17, "          "},
        {17, 56, "Shields:"},
        {18, 56, "Damage: "},
        {19, 56, "Crew:   "},
        {20, 56, "          "},
        {21, 17, "                    "}}},
      {"torpedoes and bays on both sides",
       0,
       3,
       2,
       7,
       4,
       {{20, 17, "Torpedoes:"},
        {21, 17, "Torpedo 3           "},
        {22, 1, "Fighters:"},
        {20, 56, "Fighters::"},
        {21, 56, "Torpedo 7           "},
        {19, 56, "Crew:"}}},
      {"bays only", 0, 0, 5, 0, 5, {{20, 17, "Fighters: "}, {20, 56, "Fighters: "}}},
      {"planet with torpedo type and bays",
       1,
       0,
       0,
       7,
       4,
       {{19, 56, "     "},
        {20, 56, "Fighters: "},
        {21, 56, "                    "},
        {18, 56, "Damage:"}}},
      {"planet without bays", 1, 0, 0, 7, 0, {{19, 56, "     "}, {20, 56, "          "}}},
      {"neither ship nor planet", 2, 0, 0, 7, 0, {{19, 56, "     "}, {20, 56, "          "}}},
  };
  for (const auto& c : cases) {
    CombatScreen screen;
    BattleRecord.isPlanet = c.isPlanet;
    BattleRecord.leftTorpedoType = c.leftTorpedoType;
    BattleRecord.leftBayCount = c.leftBayCount;
    BattleRecord.rightTorpedoType = c.rightTorpedoType;
    BattleRecord.rightBayCount = c.rightBayCount;
    DrawCombatScreen();
    for (const auto& [row, column, text] : c.shown) {
      // The length of the expected text sets how many cells are compared, so trailing blanks in
      // the table are part of the check.
      EXPECT_EQ(CellText(row, column, static_cast<int>(text.size())), text)
          << c.what << " at row " << row << " column " << column;
    }
    EXPECT_EQ(CellColour(17, 17), 11) << c.what;
    EXPECT_EQ(CellColour(17, 56), 11) << c.what;
  }
}

TEST(DrawCombatScreen, BeamNamesKeepTheRecordReadLast) {
  struct Case {
    const char* what;
    i16 leftCount, leftType, rightCount, rightType;
    std::string left, right;
  };
  // In the second case the left side reads record 4 and right type 11 reads nothing, so "Beam 4"
  // appears twice. In the third the left side has no beams, so its type 4 is never read and right
  // type 0 finds no earlier name to repeat.
  const Case cases[] = {
      {"both sides", 2, 4, 3, 10, "Beam 4", "Beam 10"},
      {"right type outside 1..10 shows the left's", 2, 4, 3, 11, "Beam 4", "Beam 4"},
      {"right type 0 without left beams is blank", 0, 4, 3, 0, "", ""},
      {"left type -1 is blank at first", 1, -1, 1, 2, "", "Beam 2"},
  };
  for (const auto& c : cases) {
    CombatScreen screen;
    BattleRecord.leftBeamCount = c.leftCount;
    BattleRecord.leftBeamType = c.leftType;
    BattleRecord.rightBeamCount = c.rightCount;
    BattleRecord.rightBeamType = c.rightType;
    DrawCombatScreen();
    // Pads to the 20 cells that are read back; the comma expression resizes first and then returns
    // the string.
    auto padded = [](std::string s) { return s.resize(20, ' '), s; };
    if (c.leftCount > 0) {
      EXPECT_EQ(CellText(24, 2, 7), "Beam   ") << c.what;
      EXPECT_EQ(CellText(25, 2, 7), "Weapons") << c.what;
      EXPECT_EQ(CellText(26, 2, 20), padded(c.left)) << c.what;
    } else {
      EXPECT_EQ(CellText(24, 2, 7), "       ") << c.what;
    }
    // Checked without a condition because every case gives the right side at least one beam.
    EXPECT_EQ(CellText(24, 42, 7), "Beam   ") << c.what;
    EXPECT_EQ(CellText(25, 42, 7), "Weapons") << c.what;
    EXPECT_EQ(CellText(26, 42, 20), padded(c.right)) << c.what;
  }
}

TEST(DrawCombatScreen, TorpedoTypeOutsideTheTableShowsThePreviousName) {
  CombatScreen screen;
  // The left type has to be the valid one: its name is read first and is what the right side
  // repeats.
  BattleRecord.leftTorpedoType = 6;
  BattleRecord.rightTorpedoType = 12;
  DrawCombatScreen();
  EXPECT_EQ(CellText(21, 17, 9), "Torpedo 6");
  EXPECT_EQ(CellText(21, 56, 9), "Torpedo 6");
}

TEST(DrawCombatScreen, MissingWeaponTablesGiveBlankNames) {
  CombatScreen screen;
  std::filesystem::remove(screen.run.Path("BEAMSPEC.DAT"));
  std::filesystem::remove(screen.run.Path("TORPSPEC.DAT"));
  BattleRecord.leftBeamCount = 1;
  BattleRecord.leftBeamType = 3;
  BattleRecord.leftTorpedoType = 3;
  DrawCombatScreen();
  EXPECT_EQ(CellText(26, 2, 20), std::string(20, ' '));
  EXPECT_EQ(CellText(21, 17, 20), std::string(20, ' '));
  // The label depends on the beam count, not on the table, so it still appears.
  EXPECT_EQ(CellText(25, 2, 7), "Weapons");
  // Drawing leaves an empty file where the table was missing. This call throws if there is no
  // file, so it checks existence as well as size.
  EXPECT_EQ(std::filesystem::file_size(screen.run.Path("BEAMSPEC.DAT")), 0u);
  EXPECT_EQ(std::filesystem::file_size(screen.run.Path("TORPSPEC.DAT")), 0u);
}

TEST(DrawCombatScreen, PlanetTakesItsPictureAndColours) {
  CombatScreen screen;
  BattleRecord.isPlanet = 1;
  BattleRecord.rightId = 10;
  BattleRecord.planetTemperature = 50;  // picture (10 + 50) mod 13 = 8: 24
  // Stops here if the picture number is wrong, since the colours checked below belong to this
  // planet.
  ASSERT_EQ(PlanetPicture(), 24);
  DrawCombatScreen();
  // Every fixture picture has the same stripes; the right area shows them without 6..11.
  EXPECT_EQ(platform::GetPixel(330 + 5, 250), 5);
  EXPECT_EQ(platform::GetPixel(330 + 6, 250), 0);
  EXPECT_EQ(platform::GetPixel(330 + 12, 250), 12);
  // Attributes 1..5 hold the planet's colours, not picture 24's own.
  const std::array<i32, 6> planet{0,
                                  26 + 256 * 18 + 65536 * 20,
                                  60 + 256 * 60 + 65536 * 60,
                                  17 + 256 * 34 + 65536 * 13,
                                  41 + 256 * 42 + 65536 * 50,
                                  19 + 256 * 50 + 65536 * 20};
  // Element 0 is filler so that the index equals the attribute. Each value packs three components,
  // as in 26 + 256 * 18 + 65536 * 20 = 1315354.
  for (int a = 1; a <= 5; ++a) {
    EXPECT_EQ(platform::PaletteAttribute(a), planet[a]) << a;
    EXPECT_EQ(ColourValue(PaletteTable[a]), planet[a]) << a;
    EXPECT_EQ(platform::PaletteAttribute(a + 5), PaletteValues(screen.left)[a - 1]) << a;
  }
}

TEST(DrawCombatScreen, NoRightPictureForAnUnknownKindOfCombatant) {
  CombatScreen screen;
  BattleRecord.isPlanet = 2;
  DrawCombatScreen();
  EXPECT_EQ(CountPixels(330, 250, 434, 342, -1), 0);
  for (int a = 1; a <= 5; ++a) {
    // PaletteTable rows 1..5 still hold the left picture's triples.
    EXPECT_EQ(platform::PaletteAttribute(a), PaletteValues(screen.left)[a - 1]) << a;
  }
}

TEST(DrawCombatScreen, MissingPictureEndsInTheFatalErrorStop) {
  struct Case {
    i16 leftPicture;
    i16 rightPicture;
    const char* message;
  };
  // Numbers below 1 give the first message, and numbers past the 42 archived pictures the second,
  // with 43 just over the edge. Only one side is bad in each case, so both sides are shown to stop
  // the run.
  const Case cases[] = {{0, 9, "Bad record number"},
                        {4, -2, "Bad record number"},
                        {43, 9, "Illegal function call"},
                        {4, 500, "Illegal function call"}};
  for (const auto& c : cases) {
    CombatScreen screen;
    BattleRecord.leftPicture = c.leftPicture;
    BattleRecord.rightPicture = c.rightPicture;
    // The fatal stop comes back as a value, so the loop can go on to the next case.
    const zemtest::RunEnd end = zemtest::RunUntilExit([] { DrawCombatScreen(); });
    EXPECT_TRUE(end.exited) << c.leftPicture << " " << c.rightPicture;
    EXPECT_EQ(end.fatalMessage, c.message) << c.leftPicture << " " << c.rightPicture;
  }
}

}  // namespace
}  // namespace zem
