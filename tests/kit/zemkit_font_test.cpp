// Glyph fonts from BDF and outline fonts, read back by the viewer's font loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <string>

#include "kit/font_writer.h"
#include "tests/support/screen_fixtures.h"
#include "tools/zemkit/font_bdf.h"
#include "tools/zemkit/font_freetype.h"
#include "tools/zemkit/glyph_placement.h"
#include "tools/zemkit/kit_error.h"
#include "viewer/presentation/glyph_font.h"

namespace zemkit {
namespace {

// Three characters: 'A' drawn one column in from its box, 'g' with a descender of 2 below
// the baseline, and code 128 given a dot by the mapping.
constexpr const char* kBdf = R"(STARTFONT 2.1
FONT -test-tiny
SIZE 8 75 75
FONTBOUNDINGBOX 8 10 0 -2
CHARS 4
STARTCHAR A
ENCODING 65
DWIDTH 7 0
BBX 7 7 0 0
BITMAP
18
24
42
42
7E
42
42
ENDCHAR
STARTCHAR g
ENCODING 103
BBX 4 6 0 -2
BITMAP
70
90
90
70
10
E0
ENDCHAR
STARTCHAR bullet
ENCODING 8226
BBX 2 2 0 2
BITMAP
C0
C0
ENDCHAR
STARTCHAR unused
ENCODING 66000
BBX 1 1 0 0
BITMAP
80
ENDCHAR
ENDFONT
)";

int Glyph(char c) {
  return static_cast<unsigned char>(c) - 32;  // the viewer's glyph number
}

TEST(ZemkitFont, ABdfFontLoadsWithInkAtColumnOneAndTheBaselineShared) {
  CodeMap map = DefaultCodeMap();
  ApplyCodeMapping(map, "128=U+2022");
  const kit::GlyphRows rows = PlaceGlyphs(ParseBdfFont(kBdf, "tiny.bdf", map));
  zemtest::ScratchRun run;
  kit::WriteGlyphFont(run.Path("TECH.MOF"), rows);
  zem::LoadGlyphFont("TECH.MOF");

  // 'A': its ink spans bitmap columns 1..6, so it lands in columns 1..6 (bits 0..5), from row
  // 2 (the font's highest ink) to row 8 on the baseline.
  const int a = Glyph('A');
  EXPECT_EQ(zem::glyphRows[a][1], 0);
  EXPECT_EQ(zem::glyphRows[a][2], 0b001100);
  EXPECT_EQ(zem::glyphRows[a][6], 0b111111);
  EXPECT_EQ(zem::glyphRows[a][8], 0b100001);
  EXPECT_EQ(zem::glyphRows[a][9], 0);
  EXPECT_EQ(zem::GlyphMetrics[a].width, 6);
  EXPECT_EQ(zem::GlyphMetrics[a].topRow, 1);
  EXPECT_EQ(zem::GlyphMetrics[a].bottomRow, 8);

  // 'g': 4 rows above the baseline, so its top is row 5; its tail ends in row 10.
  const int g = Glyph('g');
  EXPECT_EQ(zem::glyphRows[g][5], 0b1110);
  EXPECT_EQ(zem::glyphRows[g][6], 0b1001);
  EXPECT_EQ(zem::glyphRows[g][10], 0b0111);
  EXPECT_EQ(zem::GlyphMetrics[g].width, 4);
  EXPECT_EQ(zem::GlyphMetrics[g].topRow, 4);
  EXPECT_EQ(zem::GlyphMetrics[g].bottomRow, 10);

  // Code 128 took the mapped dot, 2 to 3 rows above the baseline: rows 5 and 6.
  EXPECT_EQ(zem::glyphRows[96][5], 0b11);
  EXPECT_EQ(zem::glyphRows[96][6], 0b11);
  EXPECT_EQ(zem::GlyphMetrics[96].width, 2);

  // A character the font lacks is an empty glyph.
  EXPECT_EQ(zem::GlyphMetrics[Glyph('B')].width, 1);
  EXPECT_EQ(zem::GlyphMetrics[Glyph('B')].topRow, 16);
  EXPECT_EQ(zem::GlyphMetrics[Glyph('B')].bottomRow, 1);
}

// `count` bitmap rows of one set pixel.
std::string Rows(int count) {
  std::string rows;
  for (int i = 0; i < count; ++i) rows += "80\n";
  return rows;
}

std::string BdfRefusal(const std::string& text) {
  try {
    PlaceGlyphs(ParseBdfFont(text, "bad.bdf", DefaultCodeMap()));
  } catch (const KitError& e) {
    return e.what();
  }
  return "";
}

TEST(ZemkitFont, BrokenBdfFontsAreRefusedWithFileAndLine) {
  const std::string head = "STARTFONT 2.1\nSTARTCHAR A\nENCODING 65\n";
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"FONT x\n", "bad.bdf:1: not a BDF font"},
      {head + "BBX 2 2 0 0\nBITMAP\nC0\nENDCHAR\nENDFONT\n", "bad.bdf:7: BITMAP has 1 rows"},
      {head + "BBX 2 1 0 0\nBITMAP\nZZ\nENDCHAR\nENDFONT\n", "bad.bdf:6: BITMAP row 'ZZ'"},
      {head + "BITMAP\n", "bad.bdf:4: BITMAP before BBX"},
      {head + "BBX 2 x 0 0\n", "bad.bdf:4: 'x' is not a number"},
      {head + "BBX 9000 1 0 0\n", "bad.bdf:4: BBX 9000x1 is out of reach"},
      {head + "BBX 1 1 0 0\nBITMAP\n80\n",
       "bad.bdf:6: the font ends inside the character of line 2"},
      {head + "BBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n", "bad.bdf:7: the font has no ENDFONT"},
      // Too big for a glyph cell: 17 columns, or 15 rows below the headroom plus a descender.
      {head + "BBX 17 1 0 0\nBITMAP\nFFFF80\nENDCHAR\nENDFONT\n", "'A' is 17 pixels wide"},
      {head + "BBX 1 16 0 0\nBITMAP\n" + Rows(16) + "ENDCHAR\nENDFONT\n", "'A' reaches row 17"},
  };
  for (const auto& c : cases) {
    const std::string message = BdfRefusal(c.text);
    EXPECT_NE(message.find(c.message), std::string::npos) << c.message << " / " << message;
  }
}

TEST(ZemkitFont, TheDemoFaceGivesEveryPrintableCharacterANaturalWidth) {
  const std::string face = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  if (!std::filesystem::exists(face)) GTEST_SKIP() << face << " is not installed";
  const CodeMap map = DefaultCodeMap();
  const kit::GlyphRows rows = PlaceGlyphs(RenderOutlineFont(face, 14, map));
  zemtest::ScratchRun run;
  kit::WriteGlyphFont(run.Path("TECH.MOF"), rows);
  zem::LoadGlyphFont("TECH.MOF");
  for (int code = 33; code <= 126; ++code) {
    const int g = code - 32;
    uint16_t ink = 0;
    for (int r = 1; r <= 16; ++r) ink |= zem::glyphRows[g][r];
    EXPECT_EQ(zem::glyphRows[g][1], 0) << "headroom of " << static_cast<char>(code);
    EXPECT_EQ(ink & 1, 1) << "column 1 of " << static_cast<char>(code);
    EXPECT_LE(zem::GlyphMetrics[g].bottomRow, 16);
  }
  auto width = [](char c) { return zem::GlyphMetrics[Glyph(c)].width; };
  EXPECT_LT(width('i'), width('n'));
  EXPECT_LT(width('n'), width('m'));
  EXPECT_LT(width('l'), width('W'));
  EXPECT_GE(width('W'), 12);
  EXPECT_EQ(zem::GlyphMetrics[Glyph('\x7f')].width, 1);  // 127 and 128 stay empty
  // Lower case sits on the capitals' baseline: 'x' and 'X' end in the same row.
  EXPECT_EQ(zem::GlyphMetrics[Glyph('x')].bottomRow, zem::GlyphMetrics[Glyph('X')].bottomRow);
  // A size too large to fit is refused naming the glyph.
  std::string why;
  EXPECT_FALSE(GlyphsFit(RenderOutlineFont(face, 20, map), why));
  EXPECT_NE(why.find("reaches row"), std::string::npos) << why;
}

#ifdef ZEM_DEMO_GAME_DIR
// Whether a glyph is an arrow: a stem of one width under (or over) a head that is at least
// twice as wide and widens from its point, the head's widest row nearer to the point than the
// stem's far end.
bool IsArrow(const std::array<uint16_t, zem::kGlyphRows + 1>& rows, bool up) {
  std::vector<int> widths;  // ink columns of each inked row, top to bottom
  for (int r = 1; r <= zem::kGlyphRows; ++r) {
    if (rows[r] != 0) widths.push_back(std::popcount(rows[r]));
  }
  if (widths.size() < 6) return false;
  if (!up) std::reverse(widths.begin(), widths.end());
  const auto widest = std::max_element(widths.begin(), widths.end());
  const int stem = widths.back();
  const std::size_t head = static_cast<std::size_t>(widest - widths.begin());
  if (head >= widths.size() / 2 || *widest < 2 * stem || widths.front() >= *widest) return false;
  // Below the head, the stem keeps its width to the end.
  return std::all_of(widths.begin() + static_cast<std::ptrdiff_t>(head) + 2, widths.end(),
                     [stem](int w) { return w == stem; });
}

TEST(ZemkitFont, TheDemoFontDrawsTheKeyHintsArrowsForUpAndDown) {
  // The browser's hints "< | = Previous >" and "< ~ = Next >" stand for the Up and Down keys.
  zemtest::ScratchRun run;
  std::filesystem::copy_file(std::string(ZEM_DEMO_GAME_DIR) + "/TECH.MOF", run.Path("TECH.MOF"));
  zem::LoadGlyphFont("TECH.MOF");
  EXPECT_TRUE(IsArrow(zem::glyphRows[Glyph('|')], true));
  EXPECT_TRUE(IsArrow(zem::glyphRows[Glyph('~')], false));
  EXPECT_FALSE(IsArrow(zem::glyphRows[Glyph('|')], false));
  // Letters are not arrows, and the rest of the font keeps its characters.
  for (char c : {'A', 'T', 'l', '!'}) EXPECT_FALSE(IsArrow(zem::glyphRows[Glyph(c)], true)) << c;
  const std::string face = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  if (!std::filesystem::exists(face)) return;
  const kit::GlyphRows plain = PlaceGlyphs(RenderOutlineFont(face, 14, DefaultCodeMap()));
  // The face's own '|' is a plain stem, no arrow.
  std::array<uint16_t, zem::kGlyphRows + 1> bar{};
  std::copy(plain['|' - 33].begin(), plain['|' - 33].end(), bar.begin() + 1);
  EXPECT_FALSE(IsArrow(bar, true));
  for (int code = 33; code <= 126; ++code) {
    if (code == '|' || code == '~') continue;
    for (int r = 1; r <= zem::kGlyphRows; ++r) {
      ASSERT_EQ(zem::glyphRows[code - 32][r], plain[code - 33][r - 1]) << "code " << code;
    }
  }
}
#endif

TEST(ZemkitFont, CodeMappingsAreRefusedWhenMalformed) {
  CodeMap map = DefaultCodeMap();
  for (const char* bad : {"128", "32=U+41", "129=65", "128=U+", "128=U+12G", "x=65"}) {
    EXPECT_THROW(ApplyCodeMapping(map, bad), KitError) << bad;
  }
  ApplyCodeMapping(map, "127=8962");
  EXPECT_EQ(map[127 - 33], 8962);
}

}  // namespace
}  // namespace zemkit
