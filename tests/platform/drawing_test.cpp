// Lines, boxes and circles: the pixels they set, clipping, and erasing by drawing again in 0.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "platform/common/pacing.h"
#include "platform/platform.h"

namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;
using Pixels = std::set<std::pair<int, int>>;

// Collects the coordinates of every pixel that is not 0 from the framebuffer, one byte per pixel,
// row after row. Being a set, the result compares equal whatever order the pixels were drawn in. A
// shape drawn in colour 0 does not show up.
Pixels NonZeroPixels() {
  Pixels pixels;
  const uint8_t* screen = platform::Framebuffer();
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (screen[y * kScreenWidth + x] != 0) pixels.emplace(x, y);
    }
  }
  return pixels;
}

class DrawingTest : public ::testing::Test {
 protected:
  // Some tests below never clear the screen themselves, so they depend on this start leaving it
  // empty.
  void SetUp() override { platform::PlatformStartRun(); }
};

// The ends may lie anywhere in the range of int, far off the screen included.
struct Segment {
  int x1, y1, x2, y2;
};

// The pixels of a line are the on-screen part of a Bresenham line: one pixel for each step along
// the longer axis between the ends, each within half a pixel of the exact line.
void ExpectBresenham(const Pixels& pixels, const Segment& s) {
  // Taken in double because a difference such as INT_MAX - INT_MIN overflows an int.
  const double dx = static_cast<double>(s.x2) - s.x1;
  const double dy = static_cast<double>(s.y2) - s.y1;
  // An exact diagonal counts as running along x.
  const bool alongX = std::abs(dx) >= std::abs(dy);
  const auto major = [&](const std::pair<int, int>& p) { return alongX ? p.first : p.second; };
  const auto minor = [&](const std::pair<int, int>& p) { return alongX ? p.second : p.first; };
  const double start = alongX ? s.x1 : s.y1;
  const double end = alongX ? s.x2 : s.y2;
  const double minorStart = alongX ? s.y1 : s.x1;
  // A line with equal ends has no length to divide by, so its slope is set to 0. For (0,0) to
  // (5,2) the slope is 0.4: at x = 3 the exact y is 1.2, and only y = 1 is near enough.
  const double slope = start == end ? 0 : (alongX ? dy / dx : dx / dy);
  const int majorLimit = (alongX ? kScreenWidth : kScreenHeight) - 1;
  const int minorLimit = (alongX ? kScreenHeight : kScreenWidth) - 1;
  std::set<int> seen;
  for (const auto& p : pixels) {
    const int m = major(p);
    ASSERT_GE(m, std::min(start, end)) << p.first << "," << p.second;
    ASSERT_LE(m, std::max(start, end)) << p.first << "," << p.second;
    // The insertion does two jobs: it refuses a second pixel in the same step, and it records the
    // step for the search for gaps below.
    ASSERT_TRUE(seen.insert(m).second) << "two pixels at major coordinate " << m;
    const double exact = minorStart + (m - start) * slope;
    // Exactly half a pixel is allowed, so either neighbour may be chosen when the line passes
    // midway between two.
    EXPECT_LE(std::abs(minor(p) - exact), 0.5) << p.first << "," << p.second;
  }
  // Every step whose exact position is well on the screen has its pixel.
  const long lo = std::max<long>(0, static_cast<long>(std::min(start, end)));
  // Clamped to the screen, so the loop stays short even for the lines that span the whole int
  // range.
  const long hi = std::min<long>(majorLimit, static_cast<long>(std::max(start, end)));
  for (long m = lo; m <= hi; ++m) {
    const double exact = minorStart + (static_cast<double>(m) - start) * slope;
    // Within half a pixel of the border, rounding may put the pixel on or off the screen, so none
    // is demanded there. A line along row 0 is therefore not checked for gaps here; the caller
    // tests its ends.
    if (exact > 0.5 && exact < minorLimit - 0.5) {
      EXPECT_TRUE(seen.count(static_cast<int>(m))) << m;
    }
  }
}

// A single point, level and upright lines, exact diagonals, shallow and steep slopes, both
// directions, lines that cross the screen from outside, and ends at the limits of int, where
// careless differences or products overflow.
const Segment kSegments[] = {
    {0, 0, 0, 0},
    {3, 4, 10, 4},
    {10, 4, 3, 4},
    {5, 5, 5, 20},
    {0, 0, 7, 7},
    {7, 0, 0, 7},
    {0, 0, 5, 2},
    {0, 0, 2, 5},
    {100, 100, 3, 97},
    {639, 479, 600, 0},
    {20, 300, -40, 250},
    {-1000, -20, 1000, 500},
    {300, -5000, 310, 9000},
    {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {INT_MAX, 7, INT_MIN, 9},
};

TEST_F(DrawingTest, LinesAreBresenhamLinesClippedToTheScreen) {
  for (const Segment& s : kSegments) {
    SCOPED_TRACE(testing::Message() << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2);
    platform::ScreenClear(0);
    platform::Line(s.x1, s.y1, s.x2, s.y2, 9);
    const Pixels pixels = NonZeroPixels();
    ExpectBresenham(pixels, s);
    for (const auto& [x, y] : {std::pair(s.x1, s.y1), std::pair(s.x2, s.y2)}) {
      // An end off the screen has no pixel to look at, and clipping must not move it to the
      // border.
      if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) {
        EXPECT_EQ(platform::GetPixel(x, y), 9) << "end " << x << "," << y;
      }
    }
  }
}

TEST_F(DrawingTest, ALineGivesTheSamePixelsEitherWayAndRedrawingItInZeroErasesIt) {
  for (const Segment& s : kSegments) {
    SCOPED_TRACE(testing::Message() << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2);
    platform::ScreenClear(0);
    platform::Line(s.x1, s.y1, s.x2, s.y2, 12);
    const Pixels forwards = NonZeroPixels();
    // Leaves the screen empty only if the second drawing hits exactly the pixels of the first.
    platform::Line(s.x1, s.y1, s.x2, s.y2, 0);
    EXPECT_TRUE(NonZeroPixels().empty());
    // The reversed line must also settle ties alike: (20,300) to (-40,250) passes x = 17 at
    // exactly y = 297.5, and both directions have to pick the same row.
    platform::Line(s.x2, s.y2, s.x1, s.y1, 12);
    EXPECT_EQ(NonZeroPixels(), forwards);
  }
}

TEST_F(DrawingTest, TheLeftShipTriangleHasItsExactPixels) {
  platform::Line(30, 100, 30, 80, 11);
  platform::Line(30, 80, 40, 90, 11);
  platform::Line(40, 90, 30, 100, 11);
  Pixels expected;
  // The corners are drawn by two lines each but count once in the set. The two slanted sides below
  // meet at (40,90), reached with k = 10 on one and k = 0 on the other.
  for (int y = 80; y <= 100; ++y) expected.emplace(30, y);
  for (int k = 0; k <= 10; ++k) expected.emplace(30 + k, 80 + k), expected.emplace(40 - k, 90 + k);
  EXPECT_EQ(NonZeroPixels(), expected);
}

TEST_F(DrawingTest, BoxesTakeTheirCornersInAnyOrderAndClip) {
  struct Case {
    int x1, y1, x2, y2;
    bool filled;
    Pixels expected;
  };
  // Both corners are included and must already be in order, smaller first; otherwise the loops do
  // not run and the result is empty.
  const auto rect = [](int x1, int y1, int x2, int y2, bool outline) {
    Pixels p;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (!outline || x == x1 || x == x2 || y == y1 || y == y2) p.emplace(x, y);
      }
    }
    return p;
  };
  Pixels clippedOutline;  // (-5,-5)-(3,3): only the bottom and right edges are on the screen
  for (int k = 0; k <= 3; ++k) clippedOutline.emplace(k, 3), clippedOutline.emplace(3, k);
  // The outline from (-1,-1) to (640,480) lies one pixel outside on all four sides, so nothing may
  // appear; an edge clamped to the screen would show up here. The filled box from (2,600) to
  // (-5,470) keeps just columns 0 to 2 of rows 470 to 479.
  const Case cases[] = {
      {10, 10, 13, 12, false, rect(10, 10, 13, 12, true)},
      {13, 12, 10, 10, false, rect(10, 10, 13, 12, true)},
      {10, 12, 13, 10, false, rect(10, 10, 13, 12, true)},
      {5, 5, 5, 5, false, {{5, 5}}},
      {5, 5, 8, 5, false, rect(5, 5, 8, 5, true)},
      {-5, -5, 3, 3, false, clippedOutline},
      {-1, -1, 640, 480, false, {}},
      {13, 12, 10, 10, true, rect(10, 10, 13, 12, false)},
      {2, 600, -5, 470, true, rect(0, 470, 2, 479, false)},
      {700, 5, 650, 9, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    platform::ScreenClear(0);
    (c.filled ? platform::FilledBox : platform::Box)(c.x1, c.y1, c.x2, c.y2, 6);
    EXPECT_EQ(NonZeroPixels(), c.expected);
  }
}

// Rows of every length up to past the widest stored without a block fill, at lefts of every
// alignment: each box covers exactly its rectangle over a painted background, nothing before its
// first column, after its last one or in the rows around it.
TEST_F(DrawingTest, AFilledBoxOfEveryWidthStoresExactlyItsRows) {
  const uint8_t* screen = platform::Framebuffer();
  for (const int left : {0, 1, 7, 100, 339, 383}) {
    // From left 383 the screen edge ends the widths at 257; the other lefts reach 300.
    for (int width = 1; width <= 300 && left + width <= kScreenWidth; ++width) {
      // Repaints the rows from one above the box to one below it. This also wipes the previous,
      // narrower box, whose pixels would otherwise hide a row stored too short.
      platform::FilledBox(0, 9, kScreenWidth - 1, 13, 5);
      platform::FilledBox(left, 10, left + width - 1, 12, 11);
      for (int y = 9; y <= 13; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
          const bool inside = y >= 10 && y <= 12 && x >= left && x < left + width;
          // A plain comparison, with an assertion only on a mismatch, since about 5.6 million
          // pixels pass through here. FAIL ends the whole test at the first one.
          if (screen[y * kScreenWidth + x] != (inside ? 11 : 5)) {
            FAIL() << "left " << left << " width " << width << ": pixel " << x << "," << y;
          }
        }
      }
    }
  }
}

// Clears the screen first, so the result holds this one circle and nothing from an earlier call.
Pixels CircleAt(int cx, int cy, int r) {
  platform::ScreenClear(0);
  platform::Circle(cx, cy, r, 13);
  return NonZeroPixels();
}

TEST_F(DrawingTest, CirclesAreRoundClosedAndSymmetricInAllEightOctants) {
  for (int r = 1; r <= 32; ++r) {
    SCOPED_TRACE(r);
    const Pixels pixels = CircleAt(320, 240, r);
    std::set<std::pair<int, int>> relative;
    // Taken relative to the centre, so that a mirror image is just a change of sign or a swap of x
    // and y.
    for (const auto& [x, y] : pixels) relative.emplace(x - 320, y - 240);
    for (const auto& [x, y] : relative) {
      // For r = 5 the point (3,4) lies at distance 5 and fits, while (4,4) at 5.66 is too far out.
      EXPECT_LT(std::abs(std::hypot(x, y) - r), 0.5) << x << "," << y;
      for (const auto& mirrored : {std::pair(-x, y), std::pair(x, -y), std::pair(y, x),
                                   std::pair(-y, -x), std::pair(-x, -y)}) {
        EXPECT_TRUE(relative.count(mirrored)) << x << "," << y;
      }
      // Counts the set pixels among the eight around this one, leaving out the pixel itself. In a
      // closed curve each has at least two; with fewer, the arc ends there.
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx)
          neighbours += (dx || dy) && relative.count({x + dx, y + dy});
      }
      EXPECT_GE(neighbours, 2) << "gap next to " << x << "," << y;
    }
    platform::Circle(320, 240, r, 0);
    EXPECT_TRUE(NonZeroPixels().empty());
  }
}

TEST_F(DrawingTest, ACircleAtTheEdgeIsTheOnScreenPartOfTheSameCircle) {
  const Pixels whole = CircleAt(320, 240, 20);
  Pixels expected;
  for (const auto& [x, y] : whole) {
    // Moves the circle from centre 320 to centre 5. Points left of x = 315 fall off the screen and
    // must vanish, not wrap round to the row above.
    if (x - 315 >= 0) expected.emplace(x - 315, y);
  }
  EXPECT_EQ(CircleAt(5, 240, 20), expected);
  // Radius 0 is a single pixel and a negative radius draws nothing. The last circle reaches no
  // further right than x = -10000.
  EXPECT_EQ(CircleAt(320, 240, 0), (Pixels{{320, 240}}));
  EXPECT_TRUE(CircleAt(320, 240, -3).empty());
  EXPECT_TRUE(CircleAt(-40000, 240, 30000).empty());
}

// A circle wholly on the screen is stored by a walk of its own; one that crosses an edge is
// walked point by point and clipped. For every radius a circle can have on the screen, the two
// give the same points: cut at the left edge and at the bottom edge.
TEST_F(DrawingTest, EveryRadiusGivesTheSamePointsWhollyOnTheScreenAndClipped) {
  // The largest radius is 239, which around row 240 spans rows 1 to 479, so the reference circle
  // is never clipped.
  for (int r = 0; r < kScreenHeight / 2; ++r) {
    SCOPED_TRACE(r);
    const Pixels whole = CircleAt(320, 240, r);
    Pixels cutLeft, cutBelow;
    for (const auto& [x, y] : whole) {
      // With the centre at r - 2 the leftmost point falls on x = -2, so the circle crosses the
      // edge by two columns. In the same way the lowest point of the other one falls on row 481,
      // two below the last.
      const int leftX = x - 320 + r - 2;
      const int belowY = y - 240 + kScreenHeight - 1 - r + 2;
      if (leftX >= 0) cutLeft.emplace(leftX, y);
      if (belowY < kScreenHeight) cutBelow.emplace(x, belowY);
    }
    EXPECT_EQ(CircleAt(r - 2, 240, r), cutLeft);
    EXPECT_EQ(CircleAt(320, kScreenHeight - 1 - r + 2, r), cutBelow);
  }
}

// A circle plots eight points for each column of its octant from the bottom to the diagonal,
// and counts every one of them, also where two fall on the same pixel.
TEST_F(DrawingTest, ACircleCountsEightPointsForEachColumnOfItsOctant) {
  for (int r = 0; r <= 40; ++r) {
    SCOPED_TRACE(r);
    const Pixels pixels = CircleAt(320, 240, r);
    int64_t columns = 0;
    for (const auto& [x, y] : pixels) columns += x - 320 >= 0 && x - 320 <= y - 240;
    platform::ScreenClear(0);
    const int64_t before = platform::pacing::PixelsWritten();
    platform::Circle(320, 240, r, 13);
    EXPECT_EQ(platform::pacing::PixelsWritten() - before, 8 * columns);
  }
}

TEST_F(DrawingTest, SetPixelMovesTheCurrentPointAlsoOffTheScreenAndColoursUseTheirLowBits) {
  // The point is kept as given, without clamping, although no pixel is set.
  platform::SetPixel(-4, 900, 5);
  EXPECT_EQ(platform::CurrentPoint().x, -4);
  EXPECT_EQ(platform::CurrentPoint().y, 900);
  EXPECT_TRUE(NonZeroPixels().empty());
  // 19 keeps its low four bits and becomes colour 3.
  platform::SetPixel(7, 8, 16 + 3);
  EXPECT_EQ(platform::GetPixel(7, 8), 3);
  EXPECT_EQ(platform::GetPixel(-1, 8), 0);
  EXPECT_EQ(platform::GetPixel(640, 8), 0);
}

}  // namespace
