// The text cells: repainting a whole cell, the cursor, wrapping and scrolling, the character set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/common/cp437_font.h"
#include "platform/common/framebuffer.h"
#include "platform/common/pacing.h"
#include "platform/platform.h"

namespace {

using platform::kCellHeight;
using platform::kCellWidth;

// The attributes of a cell, row by row.
std::vector<int> Cell(int row, int column) {
  std::vector<int> pixels;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      pixels.push_back(
          platform::GetPixel((column - 1) * kCellWidth + x, (row - 1) * kCellHeight + y));
    }
  }
  return pixels;
}

std::set<int> Colours(const std::vector<int>& pixels) {
  return {pixels.begin(), pixels.end()};
}

class TextCellsTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::PlatformStartRun(); }
};

TEST_F(TextCellsTest, ARunStartsAtRowOneColumnOneInColourFifteen) {
  EXPECT_EQ(platform::TextRow(), 1);
  EXPECT_EQ(platform::TextColumn(), 1);
  EXPECT_EQ(platform::TextColour(), 15);
}

TEST_F(TextCellsTest, AWrittenCharacterRepaintsItsWholeCell) {
  platform::FilledBox(0, 0, 639, 479, 9);
  platform::TextLocate(3, 5);
  platform::TextSetColour(12);
  platform::TextWrite("A ");
  EXPECT_EQ(Colours(Cell(3, 5)), (std::set<int>{0, 12}));
  EXPECT_EQ(Colours(Cell(3, 6)), (std::set<int>{0}));
  // The neighbours are untouched.
  EXPECT_EQ(Colours(Cell(3, 4)), (std::set<int>{9}));
  EXPECT_EQ(Colours(Cell(3, 7)), (std::set<int>{9}));
  EXPECT_EQ(Colours(Cell(2, 5)), (std::set<int>{9}));
  EXPECT_EQ(platform::TextColumn(), 7);
  // Writing another character over it leaves nothing of the first.
  platform::TextLocate(3, 5);
  platform::TextSetColour(10);
  platform::TextWrite("\xdb");  // the full block
  EXPECT_EQ(Colours(Cell(3, 5)), (std::set<int>{10}));
}

TEST_F(TextCellsTest, TheCursorWrapsAfterColumnEightyAndLineEndsGoToColumnOne) {
  platform::TextLocate(4, 79);
  platform::TextWrite("abc");
  EXPECT_NE(Colours(Cell(4, 79)), (std::set<int>{0}));
  EXPECT_NE(Colours(Cell(4, 80)), (std::set<int>{0}));
  EXPECT_NE(Colours(Cell(5, 1)), (std::set<int>{0}));
  EXPECT_EQ(platform::TextRow(), 5);
  EXPECT_EQ(platform::TextColumn(), 2);
  platform::TextLineEnd();
  EXPECT_EQ(platform::TextRow(), 6);
  EXPECT_EQ(platform::TextColumn(), 1);
  // The same characters again over cells that still hold them: the cursor moves the same way.
  platform::TextLocate(4, 79);
  platform::TextWrite("ab");
  EXPECT_EQ(platform::TextRow(), 5);
  EXPECT_EQ(platform::TextColumn(), 1);
}

TEST_F(TextCellsTest, ALineEndOnTheLastRowScrollsTheScreenUpOneRow) {
  platform::SetPixel(5, 20, 3);  // in text row 2
  platform::TextLocate(30, 1);
  platform::TextWrite("X");
  const std::vector<int> written = Cell(30, 1);
  platform::TextLineEnd();
  EXPECT_EQ(Cell(29, 1), written);
  EXPECT_EQ(Colours(Cell(30, 1)), (std::set<int>{0}));
  EXPECT_EQ(platform::GetPixel(5, 4), 3);
  EXPECT_EQ(platform::GetPixel(5, 20), 0);
  EXPECT_EQ(platform::TextRow(), 30);
  EXPECT_EQ(platform::TextColumn(), 1);
}

TEST_F(TextCellsTest, OutOfRangeCursorPositionsStayOnTheGrid) {
  platform::TextLocate(0, 200);
  EXPECT_EQ(platform::TextRow(), 1);
  EXPECT_EQ(platform::TextColumn(), 80);
  platform::TextLocate(31, -4);
  EXPECT_EQ(platform::TextRow(), 30);
  EXPECT_EQ(platform::TextColumn(), 1);
}

TEST_F(TextCellsTest, EveryByteCodeButTheBlanksHasItsOwnGlyph) {
  std::set<std::vector<uint8_t>> glyphs;
  for (int code = 0; code < 256; ++code) {
    const uint8_t* rows = platform::internal::kCp437Font[code];
    const std::vector<uint8_t> glyph(rows, rows + kCellHeight);
    const bool blank = glyph == std::vector<uint8_t>(kCellHeight, 0);
    EXPECT_EQ(blank, code == 0 || code == 32 || code == 255) << code;
    if (!blank) {
      EXPECT_TRUE(glyphs.insert(glyph).second) << "code " << code << " repeats a glyph";
    }
  }
}

}  // namespace

// A cell written again with the same character in the same colour shows it, whatever drew into
// it since. Row 12, column 40 spans x 312..319, y 176..191.
TEST(TextCellsRepaint, ACellDrawnOverIsPaintedAgain) {
  struct Case {
    const char* what;
    void (*draw)();
  };
  static const uint16_t image[] = {8, 1, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  const Case cases[] = {
      {"pixel", [] { platform::SetPixel(315, 180, 4); }},
      {"line on the screen", [] { platform::Line(300, 185, 330, 185, 4); }},
      {"clipped line", [] { platform::Line(-10, 178, 700, 190, 4); }},
      {"circle", [] { platform::Circle(316, 184, 3, 4); }},
      {"clipped circle", [] { platform::Circle(316, 184, 400, 4); }},
      {"box", [] { platform::Box(310, 170, 318, 200, 4); }},
      {"filled box", [] { platform::FilledBox(319, 191, 319, 191, 4); }},
      {"clear", [] { platform::ScreenClear(0); }},
      {"image", [] { platform::PutImage(312, 183, image, 6); }},
      {"scroll",
       [] {
         platform::TextLocate(30, 1);
         platform::TextLineEnd();
       }},
  };
  platform::pacing::SetMode(platform::pacing::Mode::kOff);
  for (const Case& c : cases) {
    platform::PlatformStartRun();
    platform::ScreenSelectMode();
    platform::TextSetColour(11);
    platform::TextLocate(12, 40);
    platform::TextWrite("M");
    const std::vector<int> painted = Cell(12, 40);
    c.draw();
    platform::TextSetColour(11);
    platform::TextLocate(12, 40);
    platform::TextWrite("M");
    EXPECT_EQ(Cell(12, 40), painted) << c.what;
  }
  platform::pacing::SetMode(platform::pacing::Mode::kModel);
}

// A text written again over itself with one character changed, at any place, or in another ink,
// shows the change.
TEST(TextCellsRepaint, AChangeAtAnyPlaceOfATextWrittenAgainShows) {
  platform::pacing::SetMode(platform::pacing::Mode::kOff);
  // Runs of blanks, as the figures' tails are, repeat every group of cells; "xBCDABCD" changed
  // at its fifth place repeats its first group in its second.
  for (const std::string text : {"A", "AB", "ABC", "ABCD", "ABCDE", "ABCDEFGHI", "xBCDABCD",
                                 "        ", "            ", "[ 58000 meters ]     "}) {
    for (std::size_t place = 0; place <= text.size(); ++place) {
      SCOPED_TRACE(text + " changed at " + std::to_string(place));
      platform::PlatformStartRun();
      platform::ScreenSelectMode();
      // What the changed text should show, painted on a clean row.
      std::string changed = text;
      int ink = 11;
      if (place < text.size()) {
        changed[place] = 'x';
      } else {
        ink = 12;  // past the last place: the same characters in another ink
      }
      platform::TextSetColour(ink);
      platform::TextLocate(2, 33);
      platform::TextWrite(changed);
      platform::TextSetColour(11);
      platform::TextLocate(12, 33);
      platform::TextWrite(text);
      platform::TextSetColour(ink);
      platform::TextLocate(12, 33);
      platform::TextWrite(changed);
      for (int k = 0; k < static_cast<int>(text.size()); ++k) {
        EXPECT_EQ(Cell(12, 33 + k), Cell(2, 33 + k)) << "cell " << k;
      }
    }
  }
  platform::pacing::SetMode(platform::pacing::Mode::kModel);
}
