/*
 * Pins how a glyph font file becomes rows and metrics, and how single glyphs and whole strings are
 * then painted, checked pixel by pixel. Each test opens a ScratchRun, has TECH.MOF loaded from
 * that run's directory, then reads the shared tables glyphRows and GlyphMetrics or draws and
 * inspects the screen. Drawing takes its colours, box and frame from the global text style
 * variables, so a test sets those it depends on before calling DrawText. The writer's arrays count
 * glyphs and rows from 0, the loaded tables from 1.
 */
#include "viewer/presentation/glyph_font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/bytes.h"
#include "kit/font_writer.h"
#include "platform/platform.h"
#include "tests/support/screen_fixtures.h"

namespace zem {
namespace {

using zemtest::AllPixels;
using zemtest::CountPixels;
using zemtest::ScratchRun;

// Index 0 is code 33, so 'A' (65) is 32 here and glyph 33 in the loaded tables.
constexpr int kGlyphA = 'A' - 33;  // index into kit::GlyphRows
constexpr int kGlyphB = 'B' - 33;

// Needs a live ScratchRun: the file is written by full path but loaded by bare name. Loading
// replaces the global font tables, so the last font loaded is the one drawn.
void LoadFont(const ScratchRun& run, const kit::GlyphRows& glyphs) {
  kit::WriteGlyphFont(run.Path("TECH.MOF"), glyphs);
  LoadGlyphFont("TECH.MOF");
}

struct MetricCase {
  const char* what;
  std::array<uint16_t, 16> rows;
  GlyphMetric expected;
};

TEST(LoadGlyphFont, MetricsPass) {
  std::array<uint16_t, 16> lastRowOnly{};
  lastRowOnly[15] = 0x0001;
  std::array<uint16_t, 16> topBit{};
  topBit[0] = 0x8000;
  std::array<uint16_t, 16> middle{};
  // Bit n is column n + 1: 0x0004 is column 3 and 0x0041 is columns 1 and 7, so the width is 7,
  // the highest column used in any row.
  middle[3] = 0x0004;
  middle[6] = 0x0041;
  std::array<uint16_t, 16> gap{};
  gap[1] = 0x0010;
  gap[9] = 0x0003;
  std::array<uint16_t, 16> full{};
  full.fill(0xFFFF);
  // Expected values are width, topRow, bottomRow. topRow is one above the first row with ink but
  // at least 1: ink from row 4 gives 3, from row 16 gives 15, from row 1 gives 1. A blank glyph
  // has 16 and 1, so its top lies below its bottom.
  const MetricCase cases[] = {
      {"empty", {}, {1, 16, 1}},
      {"only row 16 column 1", lastRowOnly, {1, 15, 16}},
      {"bit 15 of row 1", topBit, {16, 1, 1}},
      {"rows 4 and 7", middle, {7, 3, 7}},
      {"rows 2 and 10 with empty rows between", gap, {5, 1, 10}},
      {"full", full, {16, 1, 16}},
  };
  ScratchRun run;
  kit::GlyphRows glyphs{};
  for (std::size_t i = 0; i < std::size(cases); ++i) glyphs[i] = cases[i].rows;
  LoadFont(run, glyphs);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const GlyphMetric& m = GlyphMetrics[i + 1];
    EXPECT_EQ(m.width, cases[i].expected.width) << cases[i].what;
    EXPECT_EQ(m.topRow, cases[i].expected.topRow) << cases[i].what;
    EXPECT_EQ(m.bottomRow, cases[i].expected.bottomRow) << cases[i].what;
  }
  // bitMasks[n] is bit n - 1. Entry 16 must compare as positive 32768, which a signed 16-bit
  // element could not hold.
  EXPECT_EQ(bitMasks[1], 1);
  EXPECT_EQ(bitMasks[16], 32768);
}

// 96 glyphs of 16 two-byte rows make 3072 bytes. Marking the very first and very last row shows up
// a shift or a wrong order at either end.
TEST(LoadGlyphFont, ReadsExactlyTheFirst3072BytesInOrder) {
  ScratchRun run;
  kit::GlyphRows glyphs{};
  glyphs[0][0] = 0x1234;
  glyphs[95][15] = 0xBEEF;
  kit::Bytes bytes = kit::EncodeGlyphFont(glyphs);
  bytes.resize(bytes.size() + 64, 0xFF);  // a tail that must not be taken for anything
  kit::WriteFileBytes(run.Path("TECH.MOF"), bytes);
  LoadGlyphFont("TECH.MOF");
  EXPECT_EQ(glyphRows[1][1], 0x1234);
  EXPECT_EQ(glyphRows[96][16], 0xBEEF);
  EXPECT_EQ(glyphRows[96][15], 0);
}

TEST(LoadGlyphFont, ShortFileLeavesTheRestBlank) {
  ScratchRun run;
  kit::GlyphRows glyphs{};
  glyphs[0].fill(0xABCD);
  glyphs[1].fill(0xABCD);
  kit::Bytes bytes = kit::EncodeGlyphFont(glyphs);
  // 35 bytes hold 17 whole rows and the low byte of the next.
  bytes.resize(32 + 3);  // glyph 1 whole, glyph 2 with its first row and one byte of the next
  kit::WriteFileBytes(run.Path("TECH.MOF"), bytes);
  LoadGlyphFont("TECH.MOF");
  EXPECT_EQ(glyphRows[1][16], 0xABCD);
  EXPECT_EQ(glyphRows[2][1], 0xABCD);
  // Rows are stored low byte first, so the lone byte 0xCD of 0xABCD lands in the low half and the
  // missing high half reads as zero.
  EXPECT_EQ(glyphRows[2][2], 0x00CD);
  EXPECT_EQ(glyphRows[2][3], 0);
  EXPECT_EQ(GlyphMetrics[3].width, 1);
  EXPECT_EQ(GlyphMetrics[3].topRow, 16);
  EXPECT_EQ(GlyphMetrics[3].bottomRow, 1);
}

// Loading a missing font has a side effect on disk: it leaves a zero-length file behind. The
// existence check is an ASSERT because file_size throws when there is no file.
TEST(LoadGlyphFont, MissingFileIsCreatedEmptyAndEveryGlyphIsBlank) {
  ScratchRun run;
  LoadGlyphFont("TECH.MOF");
  ASSERT_TRUE(std::filesystem::exists(run.Path("TECH.MOF")));
  EXPECT_EQ(std::filesystem::file_size(run.Path("TECH.MOF")), 0u);
  for (int g = 1; g <= kGlyphCount; ++g) {
    EXPECT_EQ(GlyphMetrics[g].width, 1);
    EXPECT_EQ(GlyphMetrics[g].topRow, 16);
    EXPECT_EQ(GlyphMetrics[g].bottomRow, 1);
  }
}

// Columns and rows count from 1, so a pixel lands at x + column, y + row and the reference point
// itself stays unpainted: row 16, column 1 at (100, 50) paints (101, 66).
TEST(DrawGlyph, DrawsSetBitsBelowAndRightOfTheReference) {
  ScratchRun run;
  kit::GlyphRows glyphs{};
  glyphs[0][15] = 0x0001;  // code 33: row 16, column 1
  glyphs[1][0] = 0x8000;   // code 34: row 1, column 16
  glyphs[2][4] = 0x0005;   // code 35: row 5, columns 1 and 3
  LoadFont(run, glyphs);
  textColour = 9;

  struct Case {
    int code;
    std::vector<std::pair<int, int>> pixels;  // offsets from the reference
  };
  const Case cases[] = {{33, {{1, 16}}}, {34, {{16, 1}}}, {35, {{1, 5}, {3, 5}}}};
  for (const auto& c : cases) {
    platform::ScreenClear(0);
    i16 width = 0;
    DrawGlyph(100, 50, c.code, width);
    // Counting the whole screen catches stray pixels that checking the listed offsets alone would
    // miss.
    EXPECT_EQ(CountPixels(0, 0, 639, 479, -1), static_cast<int>(c.pixels.size())) << c.code;
    for (auto [dx, dy] : c.pixels) {
      EXPECT_EQ(platform::GetPixel(100 + dx, 50 + dy), 9) << c.code << " at " << dx << "," << dy;
    }
  }
}

// DrawGlyph writes width only for codes 32 to 128; for others the caller's value survives, which
// the preset 77 reveals. A space reports 12, and the blank 'B' reports 1 rather than 0.
TEST(DrawGlyph, WidthResult) {
  ScratchRun run;
  kit::GlyphRows glyphs{};
  glyphs[kGlyphA].fill(0x007F);  // 7 wide
  glyphs[95][0] = 0x0100;        // code 128: 9 wide
  LoadFont(run, glyphs);
  struct Case {
    int code;
    i16 expected;
  };
  const Case cases[] = {{32, 12}, {'A', 7}, {'B', 1},  {128, 9},
                        {0, 77},  {31, 77}, {129, 77}, {255, 77}};
  for (const auto& c : cases) {
    i16 width = 77;
    DrawGlyph(10, 10, c.code, width);
    EXPECT_EQ(width, c.expected) << c.code;
  }
}

// Glyphs of solid blocks in rows 1..8: 'A' 7 wide, 'B' 9 wide, code 128 5 wide.
kit::GlyphRows TwoWidthFont() {
  return zemtest::BlockFont([](int code) {
    if (code == 'A') return 7;
    if (code == 'B') return 9;
    if (code == 128) return 5;
    return 3;
  });
}

TEST(DrawText, PlacesGlyphsOneColumnApart) {
  ScratchRun run;
  LoadFont(run, TwoWidthFont());
  textColour = 14;
  // The pen advances by width + 1: 'A' from 20 fills columns 21..27, the pen moves to 28, and 'B'
  // fills 29..37, leaving column 28 empty.
  DrawText("AB", 20, 210);
  EXPECT_TRUE(AllPixels(21, 211, 27, 218, 14));
  EXPECT_TRUE(AllPixels(28, 200, 28, 230, 0));
  EXPECT_TRUE(AllPixels(29, 211, 37, 218, 14));
  EXPECT_EQ(CountPixels(0, 0, 639, 479, -1), 7 * 8 + 9 * 8);
}

// The measured right edge, found from the tight background box (x .. rightEdge, y .. y + 15),
// whose last row the block glyphs never reach.
int MeasuredRightEdge(std::string_view text, i16 x, i16 y) {
  // Clearing first keeps the box of an earlier case out of the scan. The style set here stays in
  // force after the return.
  platform::ScreenClear(0);
  textBackgroundStyle = 1;
  textBackgroundColour = 3;
  textFrameStyle = 0;
  DrawText(text, x, y);
  // The scan keeps the last match, so the box colour must differ from the text colour. -1 means no
  // box was drawn.
  int right = -1;
  for (int px = 0; px < platform::kScreenWidth; ++px) {
    if (platform::GetPixel(px, y + 15) == 3) right = px;
  }
  return right;
}

TEST(DrawText, MeasuresTheRightEdge) {
  ScratchRun run;
  LoadFont(run, TwoWidthFont());
  textColour = 14;
  struct Case {
    std::string text;
    int rightEdge;
  };
  // From x = 20, a glyph adds its width + 1 and a space adds 13, so "A A" ends at 49. A
  // one-character string skips this sum and counts as 16 even when its code has no glyph.
  const Case cases[] = {
      {"AB", 38},  // 20 + 8 + 10
      {"A A", 20 + 8 + 13 + 8},
      {"A", 36},  // one character always counts as 16
      {" ", 36},
      {"\x01", 36},
      {"A\x80", 28},                // code 128 is drawn but not measured
      {std::string("\0A", 2), 28},  // codes without a glyph add nothing
      {"A\xC8"
       "A",
       36},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MeasuredRightEdge(c.text, 20, 210), c.rightEdge) << c.text;
  }
}

TEST(DrawText, CodesWithoutGlyphAdvanceOneAndCode128AdvancesItsWidth) {
  ScratchRun run;
  LoadFont(run, TwoWidthFont());
  textColour = 14;
  // The length is passed because the string contains a zero byte, and the literal is split because
  // 'A' after \x80 would be read as another hex digit. Drawing moves the pen by 1 for codes
  // without a glyph, though measuring adds nothing for them.
  DrawText(std::string("\x01\0A\x80"
                       "A",
                       5),
           20, 210);
  // pen: 20, 21, 22 ('A' in 23..29), 30 (code 128 in 31..35), 36 ('A' in 37..43)
  EXPECT_TRUE(AllPixels(21, 211, 22, 218, 0));
  EXPECT_TRUE(AllPixels(23, 211, 29, 218, 14));
  EXPECT_TRUE(AllPixels(30, 211, 30, 218, 0));
  EXPECT_TRUE(AllPixels(31, 211, 35, 218, 14));
  EXPECT_TRUE(AllPixels(37, 211, 43, 218, 14));
  EXPECT_EQ(CountPixels(0, 0, 639, 479, -1), (7 + 5 + 7) * 8);
}

TEST(DrawText, EmptyStringDrawsNoBoxOrFrame) {
  ScratchRun run;
  LoadFont(run, TwoWidthFont());
  textBackgroundStyle = 2;
  textBackgroundColour = 4;
  textFrameStyle = 2;
  DrawText("", 100, 100);
  EXPECT_EQ(CountPixels(0, 0, 639, 479, -1), 0);
}

TEST(DrawText, WideBackgroundUnderSingleFrame) {
  ScratchRun run;
  LoadFont(run, TwoWidthFont());
  textColour = 14;
  textBackgroundStyle = 2;
  textBackgroundColour = 4;
  textFrameStyle = 1;
  // The box runs from x - 6, y - 7 to rightEdge + 5, y + 19, and the frame from x - 2, y - 1 to
  // rightEdge + 2, y + 17. The frame must be painted after the box, or the box would cover it.
  DrawText("AB", 20, 210);  // rightEdge 38
  // Wide box (14, 203) .. (43, 229); frame (18, 209) .. (40, 227).
  EXPECT_EQ(platform::GetPixel(14, 203), 4);
  EXPECT_EQ(platform::GetPixel(43, 229), 4);
  EXPECT_EQ(platform::GetPixel(13, 203), 0);
  EXPECT_EQ(platform::GetPixel(44, 229), 0);
  EXPECT_TRUE(AllPixels(19, 209, 39, 209, 15));  // top
  EXPECT_TRUE(AllPixels(18, 209, 18, 226, 7));   // left, over the top's first pixel
  EXPECT_TRUE(AllPixels(18, 227, 40, 227, 0));   // bottom
  EXPECT_TRUE(AllPixels(40, 209, 40, 227, 0));   // right, over the top's last pixel
  EXPECT_EQ(platform::GetPixel(17, 215), 4);
  EXPECT_EQ(platform::GetPixel(41, 215), 4);
}

TEST(DrawText, DoubleFrameAroundASingleSpace) {
  ScratchRun run;
  LoadFont(run, TwoWidthFont());
  textColour = 14;
  textBackgroundColour = 5;
  for (int background : {0, 1}) {
    // Clearing to 9 instead of 0 tells the frames' colour 0 edges apart from untouched screen.
    platform::ScreenClear(9);
    textBackgroundStyle = static_cast<i16>(background);
    textFrameStyle = 2;
    DrawText(" ", 100, 100);  // rightEdge 116
    // Inner (96, 95) .. (120, 119), outer (95, 94) .. (121, 120).
    EXPECT_TRUE(AllPixels(97, 95, 119, 95, 15)) << background;
    EXPECT_TRUE(AllPixels(96, 95, 96, 118, 7)) << background;
    EXPECT_TRUE(AllPixels(96, 119, 120, 119, 0)) << background;
    EXPECT_TRUE(AllPixels(120, 95, 120, 118, 0)) << background;
    EXPECT_TRUE(AllPixels(95, 94, 120, 94, 7)) << background;
    EXPECT_TRUE(AllPixels(95, 94, 95, 119, 7)) << background;
    EXPECT_TRUE(AllPixels(95, 120, 121, 120, 0)) << background;
    EXPECT_TRUE(AllPixels(121, 94, 121, 120, 0)) << background;
    // The tight background fills x .. rightEdge, and only with it the outline at the margin.
    const int inside = background == 1 ? 5 : 9;
    EXPECT_TRUE(AllPixels(100, 100, 116, 115, inside)) << background;
    // Column 117 lies between the tight box and the inner frame and keeps the screen colour: the
    // box does not fill the frame.
    EXPECT_EQ(platform::GetPixel(117, 100), 9) << background;
    const int margin = background == 1 ? 5 : 9;
    EXPECT_TRUE(AllPixels(94, 93, 122, 93, margin)) << background;
    EXPECT_TRUE(AllPixels(94, 93, 94, 121, margin)) << background;
    EXPECT_TRUE(AllPixels(94, 121, 122, 121, margin)) << background;
    EXPECT_TRUE(AllPixels(122, 93, 122, 121, margin)) << background;
    EXPECT_EQ(CountPixels(97, 96, 119, 118, 14), 0) << background;
  }
}

TEST(DrawText, WideBackgroundShowsBeyondTheDoubleFrameOnlyAtTopAndLeft) {
  ScratchRun run;
  LoadFont(run, TwoWidthFont());
  textBackgroundStyle = 2;
  textBackgroundColour = 6;
  textFrameStyle = 2;
  // Box and outer frame share the right column, 66 + 5 = 71, and the box's last row, 50 + 19 = 69,
  // is the inner frame's bottom. The frames are drawn later and win both, so box colour remains
  // outside them only along the top and left.
  DrawText("B", 50,
           50);  // rightEdge 66: box (44, 43) .. (71, 69), outer frame (45, 44) .. (71, 70)
  EXPECT_TRUE(AllPixels(44, 43, 71, 43, 6));
  EXPECT_TRUE(AllPixels(44, 43, 44, 69, 6));
  EXPECT_TRUE(AllPixels(71, 44, 71, 69, 0));  // covered by the outer right edge
  EXPECT_TRUE(AllPixels(46, 69, 70, 69, 0));  // covered by the inner bottom edge
}

TEST(DrawText, BlankFontStillDrawsFramesButNoText) {
  ScratchRun run;
  LoadGlyphFont("TECH.MOF");  // missing: created empty
  textColour = 12;
  textBackgroundStyle = 0;
  textFrameStyle = 2;
  platform::ScreenClear(8);
  DrawText("< P = Play >", 10, 450);
  EXPECT_EQ(CountPixels(0, 0, 639, 479, 12), 0);
  // Every character measures 2 and the spaces 13: rightEdge = 10 + 8 x 2 + 4 x 13 = 78.
  EXPECT_TRUE(AllPixels(7, 445, 81, 445, 15));
  // The outer frame ends at rightEdge + 5 = 83, but its top line shows 7 only up to 82, since the
  // right side in colour 0 takes the corner.
  EXPECT_TRUE(AllPixels(5, 444, 82, 444, 7));
  EXPECT_TRUE(AllPixels(5, 470, 83, 470, 0));
}

// Callers may set a style once and draw several strings with it, so the colours used for box and
// frame lines must not leak into these globals.
TEST(DrawText, LeavesTheCallersStyleAlone) {
  ScratchRun run;
  LoadFont(run, TwoWidthFont());
  textColour = 3;
  textBackgroundStyle = 1;
  textBackgroundColour = 2;
  textFrameStyle = 2;
  DrawText("AB", 300, 300);
  EXPECT_EQ(textColour, 3);
  EXPECT_EQ(textBackgroundStyle, 1);
  EXPECT_EQ(textBackgroundColour, 2);
  EXPECT_EQ(textFrameStyle, 2);
}

}  // namespace
}  // namespace zem
