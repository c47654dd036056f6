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

// Without frames to present, a cell written again with the same character in the same colour is
// left as it is; whatever drew into it since must make it painted again. Row 12, column 40 spans
// x 312..319, y 176..191.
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

// A text written again over itself with one character changed, at any place (the held check
// goes eight cells at a time, in two groups of four, the last ones overlapping, and cell by cell
// in shorter texts), or in another ink, shows the change.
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

// A text written in two parts by one call does what locating the cursor and writing each part
// does: the same screen, phosphor, known cells, cursor, clock, pixel count, activity and frames,
// for texts that are painted, that are held (all of them, or all but one cell at any place),
// that wrap at the end of a row or scroll on the last, with parts that are empty or a split past
// the end, on a screen that keeps no pixels, with and without pacing and a frame observer, and
// with a frame falling due during the first part's charge.
TEST(TextCellsWriteAt, WritesLikeALocateAndTwoWrites) {
  namespace pacing = platform::pacing;
  namespace internal = platform::internal;
  struct Write {
    int row, column;
    std::string bytes;
    std::size_t split;
    int colour;
  };
  const std::string range = "[ 58000 meters ]     ";
  std::vector<Write> writes = {
      {17, 27, " 100    ", 5, 11},  // painted, then held
      {17, 27, " 100    ", 5, 11},
      {17, 27, " 99     ", 4, 11},  // one digit fewer
      {17, 27, " 99     ", 4, 12},  // another ink
      {18, 66, " 7 %   ", 3, 11},
      {18, 66, " 7 %   ", 3, 11},
      {19, 27, " 30000    ", 7, 11},
      {19, 27, " 30000    ", 7, 11},
      {20, 66, " 0   ", 3, 11},
      {20, 66, " 0   ", 3, 11},
      {12, 33, range, 7, 12},
      {12, 33, range, 7, 12},
      {5, 75, "abcdef", 3, 11},
      {5, 75, "abcdef", 3, 11},  // ends on column 80, then wraps
      {28, 78, "xyz", 3, 11},
      {28, 78, "xyz", 3, 11},  // the first part wraps, none left
      {30, 78, "xyz", 3, 11},
      {30, 78, "xyz", 3, 11},  // the same on the last row
      {30, 79, "pq", 1, 11},   // the rest wraps and scrolls
      {10, 1, "abc", 99, 11},
      {10, 1, "abc", 99, 11},  // split past the end
      {10, 1, "abc", 0, 11},
      {0, 200, "ab", 1, 11},  // empty first part; clamped
      {3, 3, "", 0, 11},
      {3, 3, "Q", 1, 11},
      {3, 3, "Q", 1, 11},
      {3, 4, "RS", 1, 11},
      {3, 4, "RS", 1, 11},
  };
  // All but one cell held, at every place of texts of every length the check groups apart.
  for (const std::string& text :
       {std::string("ABC"), std::string("ABCDEFG"), std::string(" 30000    "), range}) {
    for (std::size_t place = 0; place < text.size(); ++place) {
      std::string changed = text;
      changed[place] = '#';
      writes.push_back({25, 2, text, place, 11});
      writes.push_back({25, 2, changed, text.size() - place, 11});
    }
  }
  struct Outcome {
    std::vector<uint8_t> pixels, glow;
    std::vector<uint16_t> keys;
    int row, column;
    double seconds;
    int64_t pixelsWritten, framesPresented;
    uint64_t activity;
    std::vector<std::pair<std::vector<uint8_t>, double>> frames;
    // The cursor and the clock after each write.
    std::vector<std::tuple<int, int, double, uint64_t>> trail;
  };
  std::vector<std::pair<std::vector<uint8_t>, double>> frames;
  std::vector<std::tuple<int, int, double, uint64_t>> trail;
  const auto replay = [&](pacing::Mode mode, bool observed, bool kept, bool inOneCall) {
    platform::PlatformStartRun();
    pacing::SetMode(mode);
    frames.clear();
    trail.clear();
    if (observed) {
      pacing::SetFrameObserver([&](const uint8_t* attributes, const int32_t*, double seconds) {
        frames.push_back({{attributes, attributes + internal::kPixelCount}, seconds});
      });
    }
    platform::SetPixelsKept(kept);
    platform::ScreenSelectMode();
    platform::FilledBox(0, 0, 639, 479, 9);  // lit pixels for the cells to darken
    for (const Write& w : writes) {
      // A frame falls due during the first part's charge of 50 us and 150 us a cell.
      while (platform::PixelsKept()) {
        const double now = pacing::VirtualSeconds();
        if (std::floor(now * 60 + 1) / 60 - now < 100e-6) break;
        platform::SetPixel(639, 479, 5);
      }
      platform::TextSetColour(w.colour);
      if (inOneCall) {
        platform::TextWriteAt(w.row, w.column, w.bytes, w.split);
      } else {
        const std::size_t first = std::min(w.split, w.bytes.size());
        platform::TextLocate(w.row, w.column);
        platform::TextWrite(w.bytes.substr(0, first));
        platform::TextWrite(w.bytes.substr(first));
      }
      trail.emplace_back(platform::TextRow(), platform::TextColumn(), pacing::VirtualSeconds(),
                         pacing::ActivityCount());
    }
    const auto& screen = internal::screen;
    Outcome outcome{{screen.pixels, screen.pixels + internal::kPixelCount},
                    {screen.glow, screen.glow + internal::kPixelCount},
                    {&internal::cellKeys[0][0], &internal::cellKeys[0][0] + 80 * 30},
                    platform::TextRow(),
                    platform::TextColumn(),
                    pacing::VirtualSeconds(),
                    pacing::PixelsWritten(),
                    pacing::FramesPresented(),
                    pacing::ActivityCount(),
                    frames,
                    trail};
    pacing::SetFrameObserver({});
    platform::SetPixelsKept(true);
    pacing::SetMode(pacing::Mode::kModel);
    return outcome;
  };
  for (const pacing::Mode mode : {pacing::Mode::kModel, pacing::Mode::kOff}) {
    for (const bool observed : {false, true}) {
      for (const bool kept : {true, false}) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << static_cast<int>(mode) << (observed ? " observed" : "")
                     << (kept ? "" : " without pixels"));
        const Outcome apart = replay(mode, observed, kept, false);
        const Outcome together = replay(mode, observed, kept, true);
        EXPECT_TRUE(together.pixels == apart.pixels);
        EXPECT_TRUE(together.glow == apart.glow);
        EXPECT_TRUE(together.keys == apart.keys);
        EXPECT_EQ(together.row, apart.row);
        EXPECT_EQ(together.column, apart.column);
        EXPECT_EQ(together.seconds, apart.seconds);
        EXPECT_EQ(together.pixelsWritten, apart.pixelsWritten);
        EXPECT_EQ(together.framesPresented, apart.framesPresented);
        EXPECT_EQ(together.activity, apart.activity);
        EXPECT_TRUE(together.frames == apart.frames);
        EXPECT_TRUE(together.trail == apart.trail);
        if (mode == pacing::Mode::kModel && kept) {
          EXPECT_GT(apart.framesPresented, 20);
        }
      }
    }
  }
}

// A write that trusts a memo of its cells does what a write that looks at them does, whatever
// changed the keys of the row in between: text painted over one of the cells or elsewhere in the
// row, stores into a cell, bars marking and painting the cells, clears, scrolls, the pixel
// setting turned off and on, a new mode, a new run; and the same bytes in another ink, at another
// place, or clamped onto the grid. One memo per text, kept through all of it, as a caller keeps
// it while its bytes stay the same; by TextWriteAt and by TextWrite at the cursor. The screen is
// compared after every write, since a later clear would hide a cell left unpainted.
TEST(TextCellsWriteAt, AWriteTrustingItsMemoWritesLikeOneThatLooks) {
  namespace pacing = platform::pacing;
  namespace internal = platform::internal;
  struct Step {
    const char* what;
    void (*draw)();  // drawn before the write
    int row, column;
    const char* bytes;
    std::size_t split;
    int colour;
  };
  static const uint16_t image[] = {8, 1, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  const auto none = [] {};
  std::vector<Step> steps = {
      {"painted", none, 17, 27, " 100    ", 4, 11},
      {"held", none, 17, 27, " 100    ", 4, 11},
      {"trusted", none, 17, 27, " 100    ", 4, 11},
      {"text over a cell",
       [] {
         platform::TextSetColour(11);
         platform::TextLocate(17, 29);
         platform::TextWrite("#");
       },
       17, 27, " 100    ", 4, 11},
      {"again", none, 17, 27, " 100    ", 4, 11},
      {"text elsewhere in the row",
       [] {
         platform::TextLocate(17, 70);
         platform::TextWrite("zz");
       },
       17, 27, " 100    ", 4, 11},
      {"again", none, 17, 27, " 100    ", 4, 11},
      {"pixel in a cell", [] { platform::SetPixel(27 * 8 + 3, 16 * 16 + 5, 0); }, 17, 27,
       " 100    ", 4, 11},
      {"again", none, 17, 27, " 100    ", 4, 11},
      {"line through the row", [] { platform::Line(0, 16 * 16 + 9, 639, 16 * 16 + 9, 4); }, 17, 27,
       " 100    ", 4, 11},
      {"again", none, 17, 27, " 100    ", 4, 11},
      {"bar over the cells", [] { platform::FilledBar(200, 260, 300, 261, 2, 260, 3); }, 17, 27,
       " 100    ", 4, 11},
      {"again", none, 17, 27, " 100    ", 4, 11},
      {"bar marking, then text into it",
       [] {
         platform::FilledBar(200, 260, 300, 261, 2, 240, 3);
         platform::FilledBar(200, 260, 300, 261, 2, 250, 3);
       },
       17, 27, " 100    ", 4, 11},
      {"bar after the text", [] { platform::FilledBar(200, 260, 300, 261, 2, 230, 3); }, 17, 27,
       " 100    ", 4, 11},
      {"again", none, 17, 27, " 100    ", 4, 11},
      {"image", [] { platform::PutImage(27 * 8, 16 * 16 + 2, image, 6); }, 17, 27, " 100    ", 4,
       11},
      {"again", none, 17, 27, " 100    ", 4, 11},
      {"clear", [] { platform::ScreenClear(0); }, 17, 27, " 100    ", 4, 11},
      {"again", none, 17, 27, " 100    ", 4, 11},
      {"whole screen box", [] { platform::FilledBox(0, 0, 639, 479, 9); }, 17, 27, " 100    ", 4,
       11},
      {"again", none, 17, 27, " 100    ", 4, 11},
      {"scroll",
       [] {
         platform::TextLocate(30, 1);
         platform::TextLineEnd();
       },
       17, 27, " 100    ", 4, 11},
      {"again", none, 17, 27, " 100    ", 4, 11},
      {"pixels off and on",
       [] {
         platform::SetPixelsKept(false);
         platform::SetPixelsKept(true);
       },
       17, 27, " 100    ", 4, 11},
      {"again", none, 17, 27, " 100    ", 4, 11},
      {"mode selected", [] { platform::ScreenSelectMode(); }, 17, 27, " 100    ", 4, 11},
      {"again", none, 17, 27, " 100    ", 4, 11},
      {"another ink", none, 17, 27, " 100    ", 4, 12},
      {"again", none, 17, 27, " 100    ", 4, 12},
      {"another column", none, 17, 66, " 100    ", 4, 12},
      {"another row", none, 18, 66, " 100    ", 4, 12},
      {"again", none, 18, 66, " 100    ", 4, 12},
      {"the first place", none, 17, 27, " 100    ", 4, 12},
      {"again", none, 17, 27, " 100    ", 4, 12},
      {"the same column in another row", none, 18, 27, " 100    ", 4, 12},
      {"clamped", none, 0, 200, "ab", 1, 11},
      {"again", none, 0, 200, "ab", 1, 11},
      {"clamped the same", none, 1, 79, "ab", 1, 11},
      {"ends on the last column", none, 5, 75, "abcdef", 3, 11},
      {"again", none, 5, 75, "abcdef", 3, 11},
      {"and again", none, 5, 75, "abcdef", 3, 11},
      {"empty", none, 3, 3, "", 0, 11},
      {"again", none, 3, 3, "", 0, 11},
      {"a new run",
       [] {
         platform::PlatformStartRun();
         platform::ScreenSelectMode();
       },
       17, 27, " 100    ", 4, 12},
      {"again", none, 17, 27, " 100    ", 4, 12},
  };
  // Long enough for frames to fall due during trusted writes.
  steps.insert(steps.end(), 40, {"held many times", none, 17, 27, " 100    ", 4, 12});
  // What a step left: the screen, phosphor and keys (hashed), the cursor, the clock and counters.
  using After = std::tuple<std::size_t, std::size_t, std::size_t, int, int, double, int64_t,
                           int64_t, uint64_t>;
  struct Outcome {
    std::vector<After> trail;
    std::vector<std::pair<std::vector<uint8_t>, double>> frames;
  };
  const auto hash = [](const void* data, std::size_t size) {
    return std::hash<std::string_view>{}({static_cast<const char*>(data), size});
  };
  int trusted = 0;  // writes made with a memo whose row has not changed since
  // Each write in two parts by TextWriteAt, or in one by TextWrite after locating the cursor.
  enum class Call { kAt, kAtCursor };
  const auto replay = [&](pacing::Mode mode, bool observed, Call call, bool withMemo) {
    Outcome outcome;
    platform::PlatformStartRun();
    pacing::SetMode(mode);
    if (observed) {
      pacing::SetFrameObserver([&](const uint8_t* attributes, const int32_t*, double seconds) {
        outcome.frames.push_back({{attributes, attributes + internal::kPixelCount}, seconds});
      });
    }
    platform::ScreenSelectMode();
    platform::FilledBox(0, 0, 639, 479, 9);  // lit pixels for the cells to darken
    std::map<std::string, platform::TextHeld> memos;
    for (const Step& s : steps) {
      s.draw();
      platform::TextSetColour(s.colour);
      platform::TextHeld& memo = memos[s.bytes];
      if (memo.known && internal::rowKeyChanges[memo.cellRow] == memo.rowKeyChanges) ++trusted;
      if (call == Call::kAt && withMemo) {
        platform::TextWriteAt(s.row, s.column, s.bytes, s.split, memo);
      } else if (call == Call::kAt) {
        platform::TextWriteAt(s.row, s.column, s.bytes, s.split);
      } else {
        platform::TextLocate(s.row, s.column);
        if (withMemo) {
          platform::TextWrite(s.bytes, memo);
        } else {
          platform::TextWrite(s.bytes);
        }
      }
      const auto& screen = internal::screen;
      outcome.trail.emplace_back(
          hash(screen.pixels, internal::kPixelCount), hash(screen.glow, internal::kPixelCount),
          hash(internal::cellKeys, sizeof internal::cellKeys), platform::TextRow(),
          platform::TextColumn(), pacing::VirtualSeconds(), pacing::PixelsWritten(),
          pacing::FramesPresented(), pacing::ActivityCount());
    }
    pacing::SetFrameObserver({});
    pacing::SetMode(pacing::Mode::kModel);
    return outcome;
  };
  for (const pacing::Mode mode : {pacing::Mode::kModel, pacing::Mode::kOff}) {
    for (const bool observed : {false, true}) {
      for (const Call call : {Call::kAt, Call::kAtCursor}) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << static_cast<int>(mode) << (observed ? " observed" : "")
                     << (call == Call::kAt ? " in two parts" : " at the cursor"));
        const Outcome looking = replay(mode, observed, call, false);
        trusted = 0;
        const Outcome trusting = replay(mode, observed, call, true);
        for (std::size_t k = 0; k < std::size(steps); ++k) {
          EXPECT_TRUE(trusting.trail[k] == looking.trail[k])
              << "step " << k << ": " << steps[k].what;
        }
        EXPECT_TRUE(trusting.frames == looking.frames);
        EXPECT_GE(trusted, 5);
      }
    }
  }
}
