#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "platform/common/pacing.h"
#include "platform/platform.h"
#include "viewer/presentation/macro_literals.h"
#include "viewer/presentation/macros.h"

namespace zem {
namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;

// A straight or 45-degree segment, both ends included, drawn over what came before.
struct Segment {
  int x1, y1, x2, y2, colour;
};

// Segments are painted in list order, so a later one owns a shared pixel. From (30,80) to (40,90)
// both differences are 10, which gives 10 steps and 11 pixels, since both ends count.
std::vector<uint8_t> Paint(const std::vector<Segment>& segments) {
  std::vector<uint8_t> screen(kScreenWidth * kScreenHeight, 0);
  for (const Segment& s : segments) {
    const int dx = s.x2 - s.x1;
    const int dy = s.y2 - s.y1;
    // Other slopes would need a rounding rule, and the expected picture would then depend on a
    // line algorithm.
    EXPECT_TRUE(dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy)) << "not a simple segment";
    const int steps = std::max(std::abs(dx), std::abs(dy));
    // The sign of each difference is the step per pixel: -1, 0 or 1.
    const int sx = (dx > 0) - (dx < 0);
    const int sy = (dy > 0) - (dy < 0);
    for (int i = 0; i <= steps; ++i) {
      const int x = s.x1 + i * sx;
      const int y = s.y1 + i * sy;
      // Each pixel is tested by itself, so a segment that leaves the screen keeps its visible
      // part.
      if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) {
        screen[y * kScreenWidth + x] = static_cast<uint8_t>(s.colour);
      }
    }
  }
  return screen;
}

// "" when the framebuffer equals `expected`, else the first differences.
std::string ScreenDifferences(const std::vector<uint8_t>& expected) {
  const uint8_t* actual = platform::Framebuffer();
  std::string out;
  int shown = 0;
  // It stops after eight differences, because a misplaced figure could otherwise fill the log with
  // hundreds of pixels.
  for (int i = 0; i < kScreenWidth * kScreenHeight && shown < 8; ++i) {
    if (actual[i] != expected[i]) {
      // The index runs row by row, so the remainder by the width is x and the quotient is y.
      out += "(" + std::to_string(i % kScreenWidth) + "," + std::to_string(i / kScreenWidth) +
             ") is " + std::to_string(actual[i]) + " not " + std::to_string(expected[i]) + "; ";
      ++shown;
    }
  }
  return out;
}

// The strokes of a figure are listed in the order the macro draws them, because Paint lets the
// later one win.
struct FigureCase {
  const char* macro;
  int x, y;
  std::vector<Segment> figure;
  int endX, endY;
};

class DrawingMacroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PlatformStartRun();
    platform::ScreenSelectMode();
  }
  // Callers place the pen by setting the start pixel.
  static void StartAt(int x, int y) { platform::SetPixel(x, y, 0); }
  static void ExpectPen(int x, int y) {
    EXPECT_EQ(platform::CurrentPoint().x, x);
    EXPECT_EQ(platform::CurrentPoint().y, y);
  }
  // The macro run from (x, y) on a black screen draws exactly the figure's pixels and leaves the
  // pen at its end.
  static void ExpectFigure(const FigureCase& c) {
    platform::ScreenClear(0);
    StartAt(c.x, c.y);
    RunDrawingMacro(c.macro);
    EXPECT_EQ(ScreenDifferences(Paint(c.figure)), "");
    ExpectPen(c.endX, c.endY);
  }
};

// The viewer's figures as the screen must show them, from the start point (x, y).
std::vector<FigureCase> Figures() {
  // The letters u, d, l and r move straight; e, f, g and h move diagonally, up right, down right,
  // down left and up left. In the first case u20 goes from (30,100) to (30,80), f10 to (40,90) and
  // g10 back to the start. A stroke with n leaves the pen where it was, so the star figures end at
  // their centre.
  return {
      // Left ship from (30, 100): back edge, then the nose at (40, 90).
      {"c11u20f10g10",
       30,
       100,
       {{30, 100, 30, 80, 11}, {30, 80, 40, 90, 11}, {40, 90, 30, 100, 11}},
       30,
       100},
      {"c14u20g10f10",
       200,
       100,
       {{200, 100, 200, 80, 14}, {200, 80, 190, 90, 14}, {190, 90, 200, 100, 14}},
       200,
       100},
      {"c14nu15nd15nr15nl15ne10nf10ng10nh10",
       570,
       90,
       {{570, 90, 570, 75, 14},
        {570, 90, 570, 105, 14},
        {570, 90, 585, 90, 14},
        {570, 90, 555, 90, 14},
        {570, 90, 580, 80, 14},
        {570, 90, 580, 100, 14},
        {570, 90, 560, 100, 14},
        {570, 90, 560, 80, 14}},
       570,
       90},
      {"c11u6f3g3",
       50,
       44,
       {{50, 44, 50, 38, 11}, {50, 38, 53, 41, 11}, {53, 41, 50, 44, 11}},
       50,
       44},
      {"c14u6f3g3",
       60,
       44,
       {{60, 44, 60, 38, 14}, {60, 38, 63, 41, 14}, {63, 41, 60, 44, 14}},
       60,
       44},
      {"c11u6g3f3",
       70,
       52,
       {{70, 52, 70, 46, 11}, {70, 46, 67, 49, 11}, {67, 49, 70, 52, 11}},
       70,
       52},
      {"c14u6g3f3",
       80,
       52,
       {{80, 52, 80, 46, 14}, {80, 46, 77, 49, 14}, {77, 49, 80, 52, 14}},
       80,
       52},
      // Torpedo A: the colour-15 diagonals are drawn last, so they own the centre pixel.
      {"c12nu7nd7nl7nr7c15ne3nf3ng3nh3",
       300,
       90,
       {{300, 90, 300, 83, 12},
        {300, 90, 300, 97, 12},
        {300, 90, 293, 90, 12},
        {300, 90, 307, 90, 12},
        {300, 90, 303, 87, 15},
        {300, 90, 303, 93, 15},
        {300, 90, 297, 93, 15},
        {300, 90, 297, 87, 15}},
       300,
       90},
      {"c12ne5nf5ng5nh5c15nu3nd3nl3nr3",
       400,
       90,
       {{400, 90, 405, 85, 12},
        {400, 90, 405, 95, 12},
        {400, 90, 395, 95, 12},
        {400, 90, 395, 85, 12},
        {400, 90, 400, 87, 15},
        {400, 90, 400, 93, 15},
        {400, 90, 397, 90, 15},
        {400, 90, 403, 90, 15}},
       400,
       90},
      {"c7r105c15d93l105c7u93",
       330,
       250,
       {{330, 250, 435, 250, 7},
        {435, 250, 435, 343, 15},
        {435, 343, 330, 343, 15},
        {330, 343, 330, 250, 7}},
       330,
       250},
      // The pen rises to (10, 246) unseen; the last stroke closes the top edge at its left end.
      {"bu4c15r109c7d101l113c15u101r5",
       10,
       250,
       {{10, 246, 119, 246, 15},
        {119, 246, 119, 347, 7},
        {119, 347, 6, 347, 7},
        {6, 347, 6, 246, 15},
        {6, 246, 11, 246, 15}},
       11,
       246},
  };
}

TEST_F(DrawingMacroTest, FiguresDrawExactlyTheirPixelsAndLeaveThePenWhereExpected) {
  for (const FigureCase& c : Figures()) {
    SCOPED_TRACE(c.macro);
    ExpectFigure(c);
  }
}

TEST_F(DrawingMacroTest, FrameTopLeftIsDrawnByTheFirstVisibleLine) {
  StartAt(10, 250);
  RunDrawingMacro("bu4c15r109c7d101l113c15u101r5");
  // The pen rises 4 from (10,250), so the first visible stroke begins at (10,246). The closing r5
  // crosses this pixel again in the same colour.
  EXPECT_EQ(platform::GetPixel(10, 246), 15);
  EXPECT_EQ(platform::GetPixel(10, 250), 0);  // the lift drew nothing
  // The frame's left edge is at column 6, so nothing else draws in column 10 between the start and
  // the top edge.
  EXPECT_EQ(platform::GetPixel(10, 248), 0);
}

TEST_F(DrawingMacroTest, EachEraserRemovesItsFigure) {
  const std::pair<const char*, const char*> pairs[] = {
      {"c11u20f10g10", "c0u20f10g10"},
      {"c14u20g10f10", "c0u20g10f10"},
      {"c11u6f3g3", "c0u6f3g3"},
      {"c14u6f3g3", "c0u6f3g3"},
      {"c11u6g3f3", "c0u6g3f3"},
      {"c14u6g3f3", "c0u6g3f3"},
      {"c12nu7nd7nl7nr7c15ne3nf3ng3nh3", "c0nu7nd7nl7nr7ne3nf3ng3nh3"},
      {"c12ne5nf5ng5nh5c15nu3nd3nl3nr3", "c0ne5nf5ng5nh5nu3nd3nl3nr3"},
  };
  // There is no clear between the pairs: each eraser has to leave the screen black for the next
  // figure.
  const std::vector<uint8_t> black(kScreenWidth * kScreenHeight, 0);
  for (const auto& [figure, eraser] : pairs) {
    SCOPED_TRACE(figure);
    StartAt(120, 60);
    RunDrawingMacro(figure);
    // An eraser would pass trivially over a figure that drew nothing, so the figure must show
    // first.
    ASSERT_NE(ScreenDifferences(black), "");
    // The eraser repeats the figure's strokes in colour 0 and fits only when it starts from the
    // same point.
    StartAt(120, 60);
    RunDrawingMacro(eraser);
    EXPECT_EQ(ScreenDifferences(black), "");
    ExpectPen(120, 60);
  }
}

// In "c5nu5r3" the r3 starts at (100,100) and not at the top of the line. In "c5bu5u5" the first
// u5 only lifts the pen to 95, and the second draws from there to 90.
TEST_F(DrawingMacroTest, PrefixesCaseAndBlanks) {
  const FigureCase cases[] = {
      // N draws but leaves the pen; the next move starts from the same point.
      {"c5nu5r3", 100, 100, {{100, 100, 100, 95, 5}, {100, 100, 103, 100, 5}}, 103, 100},
      // B moves without drawing; the flag lasts one move only.
      {"c5bu5u5", 100, 100, {{100, 95, 100, 90, 5}}, 100, 90},
      // Both at once: neither draws nor moves.
      {"c5bnu5r3", 100, 100, {{100, 100, 103, 100, 5}}, 103, 100},
      {"c5nbu5r3", 100, 100, {{100, 100, 103, 100, 5}}, 103, 100},
      // A colour change in the middle.
      {"c3u5c9r5", 100, 100, {{100, 100, 100, 95, 3}, {100, 95, 105, 95, 9}}, 105, 95},
      // Letters in either case, blanks and tabs between items.
      {" C11 U20\tF10 g 10 ",
       30,
       100,
       {{30, 100, 30, 80, 11}, {30, 80, 40, 90, 11}, {40, 90, 30, 100, 11}},
       30,
       100},
      // Leading zeros and five digits.
      {"c00002r00007", 100, 100, {{100, 100, 107, 100, 2}}, 107, 100},
  };
  for (const FigureCase& c : cases) {
    SCOPED_TRACE(c.macro);
    platform::ScreenClear(0);
    StartAt(c.x, c.y);
    RunDrawingMacro(c.macro);
    EXPECT_EQ(ScreenDifferences(Paint(c.figure)), "");
    ExpectPen(c.endX, c.endY);
  }
}

TEST_F(DrawingMacroTest, FiguresAtTheEdgeAreClipped) {
  // From (3,470) the left stroke would end at x = -12 and the downward one at y = 485, so the
  // strokes cross both the left and the bottom edge.
  StartAt(3, 470);
  RunDrawingMacro("c14nu15nd15nr15nl15ne10nf10ng10nh10");
  EXPECT_EQ(ScreenDifferences(Paint({{3, 470, 3, 455, 14},
                                     {3, 470, 3, 485, 14},
                                     {3, 470, 18, 470, 14},
                                     {3, 470, -12, 470, 14},
                                     {3, 470, 13, 460, 14},
                                     {3, 470, 13, 480, 14},
                                     {3, 470, -7, 480, 14},
                                     {3, 470, -7, 460, 14}})),
            "");
  // Clipping affects the pixels only; each n still brings the pen back to the start.
  ExpectPen(3, 470);
}

TEST_F(DrawingMacroTest, MalformedStringsNeverFailOrRunAway) {
  const char* const cases[] = {
      "",         "u",        "c",
      "c99u5",    "zq!@#",    "123456",
      "nnnnb",    "b",        "c1u99999u99999u99999u99999u99999",
      "c1m10,10", "c1ta90u5", "c1u-5",
      "\x01\xff",
  };
  // What these strings draw is left open. They have to return, and the pen has to stay in range.
  for (const char* macro : cases) {
    SCOPED_TRACE(macro);
    StartAt(320, 240);
    RunDrawingMacro(macro);
    const platform::Point pen = platform::CurrentPoint();
    // Five moves of 99999 from row 240 would reach -499755. The pen's y must stay within 16 bits
    // however far the string asks it to go.
    EXPECT_GE(pen.y, -32768);
    EXPECT_LE(pen.y, 32767);
  }
}

TEST_F(DrawingMacroTest, SkippedCommandsLeaveTheRestIntact) {
  // An unknown command between known ones is passed over.
  StartAt(100, 100);
  // The first r5 ends at 105, z is skipped without touching colour or pen, and the second r5 goes
  // on to 110. Together they look like one line from 100 to 110.
  RunDrawingMacro("c4r5zr5");
  EXPECT_EQ(ScreenDifferences(Paint({{100, 100, 110, 100, 4}})), "");
  ExpectPen(110, 100);
}

// The pen is held within 16-bit coordinates at every move. A figure whose pen goes far from its
// start, or one started far out, is held back just as a nearby one drawn on the screen is not.
TEST_F(DrawingMacroTest, APenHeldAtTheSixteenBitLimitsEndsWhereItsMovesTakeIt) {
  const FigureCase cases[] = {
      {"c5r10l10", 32760, 100, {}, 32757, 100},
      {"c5l10r10", -32760, 100, {}, -32758, 100},
      {"c5bu20000bd20000r3", 100, -15000, {}, 103, -12768},
      {"c5bu20000bd20000r3", 100, 100, {{100, 100, 103, 100, 5}}, 103, 100},
      {"c5bd30000bu30000r3", 100, 100, {{100, 100, 103, 100, 5}}, 103, 100},
      {"c5bd30000bu30000r3", 100, 5000, {}, 103, 2767},
      {"c6r4", 16383, 50, {}, 16387, 50},
      {"c6l4", 8, 479, {{8, 479, 4, 479, 6}}, 4, 479},
  };
  for (const FigureCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.macro << " from " << c.x << "," << c.y);
    ExpectFigure(c);
  }
}

// A text is read as it is run: one changed in any one byte, or cut shorter, at the same place
// draws as its new text says.
TEST_F(DrawingMacroTest, ATextChangedInPlaceIsReadAfresh) {
  std::array<char, 64> buffer{};
  for (int moves = 1; moves <= 31; ++moves) {
    // "c5" and `moves` moves "r1": the pen goes `moves` pixels right.
    const std::size_t length = 2 + 2 * static_cast<std::size_t>(moves);
    std::string base = "c5";
    for (int k = 0; k < moves; ++k) base += "r1";
    for (std::size_t changed = 2; changed < length; ++changed) {
      SCOPED_TRACE(testing::Message() << base << " changed at " << changed);
      std::copy(base.begin(), base.end(), buffer.begin());
      const std::string_view text(buffer.data(), length);
      StartAt(100, 100);
      RunDrawingMacro(text);
      ExpectPen(100 + moves, 100);
      // A move turned down, or a step made two pixels long.
      const bool move = changed % 2 == 0;
      buffer[changed] = move ? 'd' : '2';
      StartAt(100, 100);
      RunDrawingMacro(text);
      ExpectPen(move ? 100 + moves - 1 : 100 + moves + 1, move ? 101 : 100);
      // The same text one move shorter.
      std::copy(base.begin(), base.end(), buffer.begin());
      StartAt(100, 100);
      RunDrawingMacro(std::string_view(buffer.data(), length - 2));
      ExpectPen(100 + moves - 1, 100);
    }
  }
}

// Each of the viewer's figures, run from the moves it was read into when it was compiled, makes
// the same calls as its text read at run time: the same pixels, a line for each move that draws,
// the same pixels stored, the pen left at the same point. From points on the screen, at its
// edges and far off it, where the pen is held at the 16-bit limits.
TEST_F(DrawingMacroTest, EachLiteralFigureRunsAsItsTextDoes) {
  const platform::Point starts[] = {{120, 60},  {3, 470},     {636, 2},     {-20, 250},
                                    {320, 490}, {32760, 100}, {-40000, 90}, {100, -32767}};
  for (const DrawingMacro* macro : literals::kDrawingMacros) {
    for (const platform::Point start : starts) {
      SCOPED_TRACE(testing::Message() << macro->text() << " from " << start.x << "," << start.y);
      const auto run = [&](auto&& figure) {
        platform::ScreenClear(0);
        StartAt(start.x, start.y);
        const uint64_t calls = platform::pacing::ActivityCount();
        const int64_t pixels = platform::pacing::PixelsWritten();
        RunDrawingMacro(figure);
        return std::tuple(
            std::vector<uint8_t>(platform::Framebuffer(),
                                 platform::Framebuffer() + kScreenWidth * kScreenHeight),
            platform::pacing::ActivityCount() - calls, platform::pacing::PixelsWritten() - pixels,
            platform::CurrentPoint().x, platform::CurrentPoint().y);
      };
      const auto compiled = run(*macro);
      const auto read = run(macro->text());
      EXPECT_TRUE(compiled == read);
      const auto drawing = std::count_if(macro->moves().begin(), macro->moves().end(),
                                         [](const DrawingMove& move) { return move.draw; });
      EXPECT_EQ(std::get<1>(compiled), static_cast<uint64_t>(drawing)) << "a line for each move";
    }
  }
}

}  // namespace
}  // namespace zem
