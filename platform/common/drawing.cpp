// Lines, boxes and circles. Each primitive clips once against the screen and stores through the
// framebuffer's StorePixel and StoreRun; on a screen that keeps no pixels each returns at once
// with its charge.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/common/framebuffer.h"
#include "platform/common/pacing.h"

namespace platform {
namespace {

using internal::AttributeOf;
using internal::StorePixel;

constexpr int64_t kMaxX = kScreenWidth - 1;
constexpr int64_t kMaxY = kScreenHeight - 1;

// Stores the on-screen part of the row y from xa to xb (xa <= xb); returns the pixels stored.
int64_t ClippedSpan(int64_t xa, int64_t xb, int64_t y, uint8_t attribute) {
  if (y < 0 || y > kMaxY) return 0;
  xa = std::max<int64_t>(xa, 0);
  xb = std::min(xb, kMaxX);
  if (xa > xb) return 0;
  internal::StoreRun(static_cast<int>(y * kScreenWidth + xa), static_cast<int>(xb - xa + 1),
                     attribute);
  return xb - xa + 1;
}

// Stores the on-screen part of the column x from ya to yb (ya <= yb).
int64_t ClippedColumn(int64_t x, int64_t ya, int64_t yb, uint8_t attribute) {
  if (x < 0 || x > kMaxX) return 0;
  ya = std::max<int64_t>(ya, 0);
  yb = std::min(yb, kMaxY);
  for (int64_t y = ya; y <= yb; ++y)
    StorePixel(static_cast<int>(x), static_cast<int>(y), attribute);
  return std::max<int64_t>(yb - ya + 1, 0);
}

// The line's pixels along its major axis: step i (0..length) moves one pixel on the major axis
// and round-half-up(i * minorLength / length) pixels on the minor one. Only the steps whose
// major coordinate is on the screen are walked.
struct MajorWalk {
  int64_t majorStart;  // major coordinate at step 0
  int64_t majorStep;   // +1 or -1
  int64_t majorLimit;  // largest coordinate on the screen along the major axis
  int64_t minorStart;
  int64_t minorStep;
  int64_t minorLimit;
  int64_t length;       // major distance, > 0
  int64_t minorLength;  // minor distance, 0..length
};

// The offset along the minor axis at step `first`, round-half-up(first * minorLength / length),
// and the remainder the walk carries on from, as (2 * first * minorLength + length) divided by
// 2 * length. 64-bit arithmetic holds it for every line shorter than 2^30 pixels; only longer
// ones, which no caller draws, take the wide division.
void StartOffset(const MajorWalk& w, int64_t first, int64_t& offset, int64_t& remainder) {
  const int64_t twiceLength = 2 * w.length;
  if (w.length < (int64_t{1} << 30)) {
    const int64_t numerator = 2 * first * w.minorLength + w.length;
    offset = numerator / twiceLength;
    remainder = numerator % twiceLength;
  } else {
    const __int128 numerator =
        static_cast<__int128>(2) * first * w.minorLength + static_cast<__int128>(w.length);
    offset = static_cast<int64_t>(numerator / twiceLength);
    remainder = static_cast<int64_t>(numerator % twiceLength);
  }
}

template <typename Store>
int64_t Walk(const MajorWalk& w, Store store) {
  // Steps whose major coordinate lies in 0..majorLimit.
  int64_t first = 0;
  int64_t last = w.length;
  if (w.majorStep > 0) {
    first = std::max<int64_t>(first, -w.majorStart);
    last = std::min(last, w.majorLimit - w.majorStart);
  } else {
    first = std::max<int64_t>(first, w.majorStart - w.majorLimit);
    last = std::min(last, w.majorStart);
  }
  if (first > last) return 0;
  const int64_t twiceLength = 2 * w.length;
  int64_t offset = 0;
  int64_t remainder = 0;
  StartOffset(w, first, offset, remainder);
  int64_t stored = 0;
  for (int64_t i = first; i <= last; ++i) {
    const int64_t minor = w.minorStart + w.minorStep * offset;
    if (minor >= 0 && minor <= w.minorLimit) {
      store(w.majorStart + w.majorStep * i, minor);
      ++stored;
    }
    remainder += 2 * w.minorLength;
    if (remainder >= twiceLength) {
      remainder -= twiceLength;
      ++offset;
    }
  }
  return stored;
}

// How a line with both ends on the screen is walked through the framebuffer: from `start` (its
// first end in (x, y) order) along the major axis by `majorStride`, stepping `minorStride` as the
// minor axis comes due.
struct BufferWalk {
  int start = 0;
  int majorStride = 0;
  int minorStride = 0;
  int length = 0;       // along the major axis
  int minorLength = 0;  // along the minor one, 0 to length
};

// The index of each pixel of the walk, in order, handed to `visit`: the minor axis steps when the
// remainder, starting at half a step, passes a whole one.
template <typename Visit>
void ForEachOnWalk(const BufferWalk& walk, Visit visit) {
  const int twiceLength = 2 * walk.length;
  const int twiceMinor = 2 * walk.minorLength;
  int remainder = walk.length;
  int index = walk.start;
  for (int i = 0; i <= walk.length; ++i) {
    visit(index);
    index += walk.majorStride;
    remainder += twiceMinor;
    const bool carry = remainder >= twiceLength;
    remainder -= carry ? twiceLength : 0;
    index += carry ? walk.minorStride : 0;
  }
}

// The walk through the buffer of a line from (x1, y1) to (x2, y2), ordered so that x1 <= x2 and
// y1 <= y2 where x1 == x2. Its start is the index of (x1, y1).
BufferWalk WalkOf(int x1, int y1, int x2, int y2) {
  const int dx = x2 - x1;  // >= 0
  const int dy = y2 - y1;
  const int ady = dy < 0 ? -dy : dy;
  const int rowStride = dy < 0 ? -kScreenWidth : kScreenWidth;
  const bool alongX = dx >= ady;
  return BufferWalk{y1 * kScreenWidth + x1, alongX ? 1 : rowStride, alongX ? rowStride : 1,
                    alongX ? dx : ady, alongX ? ady : dx};
}

// The points of a circle wholly on the screen about the centre's index, as offsets from it, in
// turn to `visit`: its eight mirrored points in each column of the octant, the midpoint rule
// deciding the rows.
template <typename Visit>
void ForEachCirclePoint(int r, Visit visit) {
  int x = 0, y = r;
  // x * x + y * y - y - r * r, kept as x and y step: the row steps inwards when it is not
  // negative, as the walk of a clipped circle decides it.
  int excess = -r;
  // The rows y below and above the centre hold the points x to either side, the rows x the
  // points y to either side; they move with x and y.
  int belowY = r * kScreenWidth;
  int aboveY = -r * kScreenWidth;
  int belowX = 0;
  int aboveX = 0;
  while (x <= y) {
    visit(belowY + x), visit(belowY - x), visit(aboveY + x), visit(aboveY - x);
    visit(belowX + y), visit(belowX - y), visit(aboveX + y), visit(aboveX - y);
    ++x;
    belowX += kScreenWidth;
    aboveX -= kScreenWidth;
    excess += 2 * x - 1;
    if (excess >= 0) {
      excess -= 2 * y - 2;
      --y;
      belowY -= kScreenWidth;
      aboveY += kScreenWidth;
    }
  }
}

// A line's stores; returns the pixels it stores.
[[gnu::noinline]] int64_t LineStores(int x1, int y1, int x2, int y2, int colour) {
  const uint8_t attribute = AttributeOf(colour);
  // The same pixels whichever end is given first.
  if (std::pair(x2, y2) < std::pair(x1, y1)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int64_t dx = static_cast<int64_t>(x2) - x1;  // >= 0
  const int64_t dy = static_cast<int64_t>(y2) - y1;
  const int64_t ady = dy < 0 ? -dy : dy;
  const int64_t yStep = dy < 0 ? -1 : 1;
  if (dx == 0 && dy == 0) {
    if (!internal::OnScreen(x1, y1)) return 0;
    StorePixel(x1, y1, attribute);
    return 1;
  }
  if (internal::OnScreen(x1, y1) && internal::OnScreen(x2, y2)) {
    // Both ends on the screen: so is every pixel between them, and the walk needs no clipping.
    const BufferWalk walk = WalkOf(x1, y1, x2, y2);
    ForEachOnWalk(walk, [attribute](int index) { StorePixel(index, attribute); });
    return walk.length + 1;
  }
  const auto store = [attribute](int64_t x, int64_t y) {
    StorePixel(static_cast<int>(x), static_cast<int>(y), attribute);
  };
  if (dx >= ady) return Walk(MajorWalk{x1, 1, kMaxX, y1, yStep, kMaxY, dx, ady}, store);
  return Walk(MajorWalk{y1, yStep, kMaxY, x1, 1, kMaxX, ady, dx},
              [&store](int64_t y, int64_t x) { store(x, y); });
}

}  // namespace

void Line(int x1, int y1, int x2, int y2, int colour) {
  pacing::ChargeDrawing(pacing::Work::kLine,
                        internal::pixelsKept ? LineStores(x1, y1, x2, y2, colour) : 0);
}

void Box(int x1, int y1, int x2, int y2, int colour) {
  if (!internal::pixelsKept) return pacing::ChargeDrawing(pacing::Work::kBox, 0);
  const uint8_t attribute = AttributeOf(colour);
  const int64_t left = std::min(x1, x2), right = std::max(x1, x2);
  const int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  int64_t stored = ClippedSpan(left, right, top, attribute);
  if (bottom != top) stored += ClippedSpan(left, right, bottom, attribute);
  if (bottom - top >= 2) {
    stored += ClippedColumn(left, top + 1, bottom - 1, attribute);
    if (right != left) stored += ClippedColumn(right, top + 1, bottom - 1, attribute);
  }
  pacing::ChargeDrawing(pacing::Work::kBox, stored);
}

namespace {

// The on-screen part of the box is clipped once; its rows are then stored one under the other.
// Returns the pixels stored.
[[gnu::noinline]] int64_t FilledBoxStores(int x1, int y1, int x2, int y2, int colour) {
  const uint8_t attribute = AttributeOf(colour);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), static_cast<int>(kMaxY));
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), static_cast<int>(kMaxX));
  if (top > bottom || left > right) return 0;
  const int width = right - left + 1;
  for (int row = top; row <= bottom; ++row) {
    internal::StoreRun(row * kScreenWidth + left, width, attribute);
  }
  return int64_t{width} * (bottom - top + 1);
}

}  // namespace

void FilledBox(int x1, int y1, int x2, int y2, int colour) {
  pacing::ChargeDrawing(pacing::Work::kFill,
                        internal::pixelsKept ? FilledBoxStores(x1, y1, x2, y2, colour) : 0);
}

namespace {

// Midpoint circle over the octant from the top to the diagonal, mirrored into the other seven:
// in column x the row steps inwards when the midpoint (x, y - 1/2) lies outside. A circle
// wholly on the screen is walked through the buffer by index; any other is clipped point by
// point. A point on two octants is stored, and counted, twice. Returns the pixels stored.
[[gnu::noinline]] int64_t CircleStores(int centreX, int centreY, int radius, int colour) {
  // Circles larger than this are not drawn (no caller comes near it).
  constexpr int64_t kLargestRadius = 1 << 20;
  const uint8_t attribute = AttributeOf(colour);
  const int64_t cx = centreX, cy = centreY, r = radius;
  int64_t stored = 0;
  const bool touchesScreen = cx + r >= 0 && cx - r <= kMaxX && cy + r >= 0 && cy - r <= kMaxY;
  if (r >= 0 && r <= kLargestRadius && touchesScreen) {
    const bool inside = cx - r >= 0 && cx + r <= kMaxX && cy - r >= 0 && cy + r <= kMaxY;
    if (inside) {
      const int centre = static_cast<int>(cy * kScreenWidth + cx);
      ForEachCirclePoint(radius, [&](int offset) {
        StorePixel(centre + offset, attribute);
        ++stored;
      });
    } else {
      const auto plot = [&](int64_t x, int64_t y) {
        if (x >= 0 && x <= kMaxX && y >= 0 && y <= kMaxY) {
          StorePixel(static_cast<int>(x), static_cast<int>(y), attribute);
          ++stored;
        }
      };
      int64_t x = 0, y = r;
      while (x <= y) {
        plot(cx + x, cy + y), plot(cx - x, cy + y), plot(cx + x, cy - y), plot(cx - x, cy - y);
        plot(cx + y, cy + x), plot(cx - y, cy + x), plot(cx + y, cy - x), plot(cx - y, cy - x);
        ++x;
        if (x * x + y * y - y >= r * r) --y;
      }
    }
  }
  return stored;
}

}  // namespace

void Circle(int centreX, int centreY, int radius, int colour) {
  pacing::ChargeDrawing(pacing::Work::kCircle,
                        internal::pixelsKept ? CircleStores(centreX, centreY, radius, colour) : 0);
}

}  // namespace platform
