// Lines, boxes and circles. Each primitive clips once against the screen and stores whole runs
// where it can; on a screen that keeps no pixels each only counts as drawing.
#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "platform/common/framebuffer.h"
#include "platform/common/pacing.h"

namespace platform {
namespace {

using internal::AttributeOf;
using internal::StorePixel;
using internal::StoreSpan;

constexpr int64_t kMaxX = kScreenWidth - 1;
constexpr int64_t kMaxY = kScreenHeight - 1;

// Stores the on-screen part of the row y from xa to xb (xa <= xb); returns the pixels stored.
int64_t ClippedSpan(int64_t xa, int64_t xb, int64_t y, uint8_t attribute) {
  if (y < 0 || y > kMaxY) return 0;
  xa = std::max<int64_t>(xa, 0);
  xb = std::min(xb, kMaxX);
  if (xa > xb) return 0;
  StoreSpan(static_cast<int>(xa), static_cast<int>(y), static_cast<int>(xb - xa + 1), attribute);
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

// Stores `count` pixels from `start`, `stride` apart, each lit one it erases going to the
// phosphor first when kDarken.
template <bool kDarken>
void StoreEvenly(int start, int stride, int count, uint8_t attribute) {
  uint8_t* pixels = internal::screen.pixels;
  int i = 0;
  int index = start;
  if constexpr (!kDarken) {
    // Four at a time: the figures' edges are a few to a few dozen pixels long.
    for (; i + 4 <= count; i += 4, index += 4 * stride) {
      pixels[index] = attribute;
      pixels[index + stride] = attribute;
      pixels[index + 2 * stride] = attribute;
      pixels[index + 3 * stride] = attribute;
    }
  }
  for (; i < count; ++i, index += stride) {
    if constexpr (kDarken) internal::Darken(index);
    pixels[index] = attribute;
  }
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

// A line with both ends on the screen: every step is on it, so the walk needs no clipping and
// moves through the buffer by index. `majorStride` and `minorStride` are the index steps of one
// pixel along each axis. The same pixels as Walk from step 0. With kDarken (colour 0 while the
// phosphor is kept) each lit pixel it erases goes to the phosphor first. Level, upright and
// diagonal lines (all that the figures draw) step by a fixed stride.
template <bool kDarken>
void WalkOnScreen(const BufferWalk& walk, uint8_t attribute) {
  if (walk.minorLength == 0 && walk.majorStride == 1 && !kDarken) {
    internal::FillRun(internal::screen.pixels + walk.start, attribute, walk.length + 1);
    return;
  }
  if (walk.minorLength == 0 || walk.minorLength == walk.length) {
    const int stride =
        walk.minorLength == 0 ? walk.majorStride : walk.majorStride + walk.minorStride;
    StoreEvenly<kDarken>(walk.start, stride, walk.length + 1, attribute);
    return;
  }
  uint8_t* pixels = internal::screen.pixels;
  ForEachOnWalk(walk, [&](int index) {
    if constexpr (kDarken) internal::Darken(index);
    pixels[index] = attribute;
  });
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

// The points of the circles drawn again and again (shields, markers, lamps, flashes), listed
// once in the order ForEachCirclePoint gives them: such a circle is stored by a walk down its
// list. A circle has at most r + 1 columns in its octant.
constexpr int kLargestListedRadius = 32;
struct CirclePoints {
  int count = 0;  // 0 until listed: every circle has eight points
  int32_t offsets[8 * (kLargestListedRadius + 1)] = {};
};
CirclePoints circlePoints[kLargestListedRadius + 1];

const CirclePoints& PointsOfCircle(int r) {
  CirclePoints& points = circlePoints[r];
  if (points.count == 0) {
    ForEachCirclePoint(r, [&](int offset) { points.offsets[points.count++] = offset; });
  }
  return points;
}

// A circle wholly on the screen (so its radius is below 320) about the pixel at index `centre`;
// returns the pixels stored (a point on two octants counts twice). Without kStore it only counts
// them.
template <bool kDarken, bool kStore = true>
int64_t CircleOnScreen(int centre, int r, uint8_t attribute) {
  uint8_t* const pixels = internal::screen.pixels;
  uint8_t* const middle = pixels + centre;
  const auto plot = [&](int offset) {
    if constexpr (kDarken) internal::Darken(centre + offset);
    if constexpr (kStore) middle[offset] = attribute;
  };
  if (r <= kLargestListedRadius) {
    // Eight points a column; the list is read through locals, which the stores cannot change.
    const CirclePoints& points = PointsOfCircle(r);
    const int count = points.count;
    const int32_t* const offsets = points.offsets;
    if constexpr (kDarken || kStore) {
      for (int k = 0; k < count; k += 8) {
        plot(offsets[k]), plot(offsets[k + 1]), plot(offsets[k + 2]), plot(offsets[k + 3]);
        plot(offsets[k + 4]), plot(offsets[k + 5]), plot(offsets[k + 6]), plot(offsets[k + 7]);
      }
    }
    return count;
  }
  int64_t stored = 0;
  ForEachCirclePoint(r, [&](int offset) {
    plot(offset);
    ++stored;
  });
  return stored;
}

// The walk through the buffer of a line from (x1, y1) to (x2, y2), ordered so that x1 <= x2 and
// y1 <= y2 where x1 == x2. Its start is the index of (x1, y1), which for a figure's line is
// relative to its origin's.
BufferWalk WalkOf(int x1, int y1, int x2, int y2) {
  const int dx = x2 - x1;  // >= 0
  const int dy = y2 - y1;
  const int ady = dy < 0 ? -dy : dy;
  const int rowStride = dy < 0 ? -kScreenWidth : kScreenWidth;
  const bool alongX = dx >= ady;
  return BufferWalk{y1 * kScreenWidth + x1, alongX ? 1 : rowStride, alongX ? rowStride : 1,
                    alongX ? dx : ady, alongX ? ady : dx};
}

// Stores the walked line, its lit pixels going to the phosphor first when it erases them while
// the phosphor is kept.
void StoreWalk(const BufferWalk& walk, uint8_t attribute) {
  if (internal::phosphorKept && attribute == 0) {
    WalkOnScreen<true>(walk, attribute);
  } else {
    WalkOnScreen<false>(walk, attribute);
  }
}

// A line's stores when kStore, else only the cells they would forget; returns the pixels it
// stores (or would store).
template <bool kStore>
int64_t LineStores(int x1, int y1, int x2, int y2, int colour) {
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
  int64_t stored = 0;
  if (dx == 0 && dy == 0) {
    if (internal::OnScreen(x1, y1)) {
      if constexpr (kStore) {
        StorePixel(x1, y1, attribute);
      } else {
        internal::ForgetPixelCell(x1, y1);
      }
      stored = 1;
    }
  } else if (internal::OnScreen(x1, y1) && internal::OnScreen(x2, y2)) {
    // Both ends on the screen: so is every pixel between them.
    internal::ForgetCells(x1, std::min(y1, y2), x2, std::max(y1, y2));
    const BufferWalk walk = WalkOf(x1, y1, x2, y2);
    if constexpr (kStore) StoreWalk(walk, attribute);
    stored = walk.length + 1;
  } else {
    const auto store = [&](int64_t x, int64_t y) {
      if constexpr (kStore) {
        StorePixel(static_cast<int>(x), static_cast<int>(y), attribute);
      } else {
        internal::ForgetPixelCell(static_cast<int>(x), static_cast<int>(y));
      }
    };
    if (dx >= ady) {
      stored = Walk(MajorWalk{x1, 1, kMaxX, y1, yStep, kMaxY, dx, ady}, store);
    } else {
      stored = Walk(MajorWalk{y1, yStep, kMaxY, x1, 1, kMaxX, ady, dx},
                    [&](int64_t y, int64_t x) { store(x, y); });
    }
  }
  return stored;
}

}  // namespace

void Line(int x1, int y1, int x2, int y2, int colour) {
  if (!internal::pixelsKept) return pacing::ChargeDrawing(pacing::Work::kLine, 0);
  const int64_t stored = internal::passingOver ? LineStores<false>(x1, y1, x2, y2, colour)
                                               : LineStores<true>(x1, y1, x2, y2, colour);
  pacing::ChargeDrawing(pacing::Work::kLine, stored);
}

namespace {

// A value in int: one beyond its range is far off the screen, and so is the end of the range it
// is clamped to, so a coordinate clamped so clips the same.
int ClampedToInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The line's ends moved by the origin, each held to the int range.
int Moved(int origin, int offset) {
  return ClampedToInt(int64_t{origin} + offset);
}

// The step between the listed pixels when they are two or more and it is always the same
// (level, upright and diagonal lines), else 0.
int EvenStride(const int32_t* pixels, int count) {
  if (count < 2) return 0;
  const int stride = pixels[1] - pixels[0];
  for (int k = 2; k < count; ++k) {
    if (pixels[k] - pixels[k - 1] != stride) return 0;
  }
  return stride;
}

}  // namespace

// Each line's pixels are listed as Line's walk of it from both ends on the screen would store
// them.
bool PrepareLineFigure(const FigureLine* lines, int count, LineFigure& figure) {
  figure = LineFigure{};
  if (count < 0 || count > kMostFigureLines) return false;
  int pixelCount = 0;
  for (int k = 0; k < count; ++k) {
    const FigureLine& line = lines[k];
    if (!WithinFigureReach(line.x1) || !WithinFigureReach(line.y1) || !WithinFigureReach(line.x2) ||
        !WithinFigureReach(line.y2)) {
      figure = LineFigure{};
      return false;
    }
    int x1 = line.x1, y1 = line.y1, x2 = line.x2, y2 = line.y2;
    if (std::pair(x2, y2) < std::pair(x1, y1)) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const BufferWalk walk = WalkOf(x1, y1, x2, y2);
    if (walk.length + 1 > kMostFigurePixels - pixelCount) {
      figure = LineFigure{};
      return false;
    }
    LineFigure::Prepared& prepared = figure.lines[k];
    prepared = {line, x1, std::min(y1, y2), x2, std::max(y1, y2), pixelCount, walk.length + 1};
    ForEachOnWalk(walk, [&](int index) { figure.pixels[pixelCount++] = index; });
    prepared.stride = EvenStride(figure.pixels + prepared.firstPixel, prepared.pixelCount);
    figure.left = k == 0 ? prepared.left : std::min(figure.left, prepared.left);
    figure.top = k == 0 ? prepared.top : std::min(figure.top, prepared.top);
    figure.right = k == 0 ? prepared.right : std::max(figure.right, prepared.right);
    figure.bottom = k == 0 ? prepared.bottom : std::max(figure.bottom, prepared.bottom);
  }
  figure.count = count;
  return true;
}

namespace {

// Stores a prepared line's pixels from the origin's index.
void StoreFigureLine(const LineFigure& figure, const LineFigure::Prepared& line, int origin) {
  const uint8_t attribute = AttributeOf(line.ends.colour);
  const int32_t* offsets = figure.pixels + line.firstPixel;
  uint8_t* const at = internal::screen.pixels + origin;
  if (internal::phosphorKept && attribute == 0) {
    for (int k = 0; k < line.pixelCount; ++k) {
      internal::Darken(origin + offsets[k]);
      at[offsets[k]] = attribute;
    }
  } else if (line.stride != 0) {
    // The figures' edges: by pointer, four at a time.
    uint8_t* pixel = at + offsets[0];
    const int stride = line.stride;
    int left = line.pixelCount;
    for (; left >= 4; left -= 4, pixel += 4 * stride) {
      pixel[0] = attribute;
      pixel[stride] = attribute;
      pixel[2 * stride] = attribute;
      pixel[3 * stride] = attribute;
    }
    for (; left > 0; --left, pixel += stride) *pixel = attribute;
  } else {
    for (int k = 0; k < line.pixelCount; ++k) at[offsets[k]] = attribute;
  }
}

}  // namespace

// With every line on the screen each is stored as Line stores a line with both ends on it, and
// charged as Line charges it; no frame falls due between them while the pacing model is off.
// Anywhere else, and while frames are paced, each line goes through Line.
void DrawLineFigure(int originX, int originY, const LineFigure& figure) {
  const int64_t x = originX, y = originY;
  const bool onScreen = x + figure.left >= 0 && x + figure.right <= kMaxX && y + figure.top >= 0 &&
                        y + figure.bottom <= kMaxY;
  if (!internal::pixelsKept || pacing::framesPaced || !onScreen) {
    for (int k = 0; k < figure.count; ++k) {
      const FigureLine& line = figure.lines[k].ends;
      Line(Moved(originX, line.x1), Moved(originY, line.y1), Moved(originX, line.x2),
           Moved(originY, line.y2), line.colour);
    }
    return;
  }
  const int origin = originY * kScreenWidth + originX;
  // Most figures lie in rows of cells that hold no known text: one test then serves every line.
  const bool forgets = internal::AnyKnownCellIn(originY + figure.top, originY + figure.bottom);
  for (int k = 0; k < figure.count; ++k) {
    const LineFigure::Prepared& line = figure.lines[k];
    if (forgets) {
      internal::ForgetCells(originX + line.left, originY + line.top, originX + line.right,
                            originY + line.bottom);
    }
    if (!internal::passingOver) StoreFigureLine(figure, line, origin);
    pacing::ChargeKeptDrawing(pacing::Work::kLine, line.pixelCount);
  }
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

// The on-screen part of the box is clipped once; its rows are then stored one under the other,
// the cells it covers forgotten once for all of them.
void FilledBox(int x1, int y1, int x2, int y2, int colour) {
  if (!internal::pixelsKept) return pacing::ChargeDrawing(pacing::Work::kFill, 0);
  const uint8_t attribute = AttributeOf(colour);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), static_cast<int>(kMaxY));
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), static_cast<int>(kMaxX));
  if (top > bottom || left > right) return pacing::ChargeDrawing(pacing::Work::kFill, 0);
  const int width = right - left + 1;
  const int rows = bottom - top + 1;
  internal::ForgetCells(left, top, right, bottom);
  const int start = top * kScreenWidth + left;
  if (attribute == 0 && internal::phosphorKept) {
    for (int row = 0; row < rows; ++row) {
      const int first = start + row * kScreenWidth;
      for (int i = first; i < first + width; ++i) internal::Darken(i);
    }
  }
  uint8_t* at = internal::screen.pixels + start;
  const internal::Bytes16 pattern = internal::PatternOf(attribute);
  for (int row = 0; row < rows; ++row, at += kScreenWidth) internal::FillRun(at, pattern, width);
  pacing::ChargeDrawing(pacing::Work::kFill, int64_t{width} * rows);
}

namespace {

// What FilledBar knows of a bar of one or two rows that it stored in one pass: where it lies,
// its colours and where its fill ended. While barEpoch is where it was then, nothing but the bar
// itself has stored into it (its cells are marked), so the next pass need only store the
// pixels whose colour changes: the beam bars, drawn again in every step, mostly gain one pixel
// of fill or none. Bars are kept by their top row, one on each half of the screen, and only in
// colours other than 0, which darken nothing whatever the phosphor setting becomes.
struct KnownBar {
  uint64_t epoch = 0;  // 0: nothing known
  uint64_t shape = 0;  // see BarShape
  int left = 0;
  int right = 0;
  int bottom = 0;
  int fillRight = 0;
  uint8_t attribute = 0;
  uint8_t fillAttribute = 0;
};
constexpr int kLargestKnownBarRows = 2;
KnownBar knownBars[kScreenHeight][2];

// Where a bar lies across the screen and its colours, in one word with ShapeDown: 0 for a bar
// that does not lie wholly across the screen, which is never known. A known bar's colours are not
// 0, so no other shape is 0.
uint64_t ShapeAcross(int left, int right, uint8_t attribute, uint8_t fillAttribute) {
  if (left < 0 || left > right || right > kMaxX) return 0;
  return uint64_t(left) | uint64_t(right) << 10 | uint64_t(attribute) << 30 |
         uint64_t(fillAttribute) << 34;
}

// The bottom row of a bar on the screen (0..kMaxY), in one word with ShapeAcross.
uint64_t ShapeDown(int bottom) {
  return uint64_t(bottom) << 20;
}

// A bar's place and colours in one word, told apart from every other bar's that lies wholly on
// the screen; 0 for one that does not.
uint64_t BarShape(int left, int right, int bottom, uint8_t attribute, uint8_t fillAttribute) {
  const uint64_t across = ShapeAcross(left, right, attribute, fillAttribute);
  if (across == 0 || bottom < 0 || bottom > kMaxY) return 0;
  return across | ShapeDown(bottom);
}

KnownBar& KnownBarAt(int left, int top) {
  return knownBars[top][left < kScreenWidth / 2 ? 0 : 1];
}

// Forgets every known bar but `kept` that shares a pixel with the rectangle: the rectangle is
// about to be stored into by a bar that is not one of them.
void ForgetBarsOver(int left, int top, int right, int bottom, const KnownBar& kept) {
  for (int row = std::max(top - (kLargestKnownBarRows - 1), 0); row <= bottom; ++row) {
    for (KnownBar& other : knownBars[row]) {
      if (&other == &kept || other.epoch == 0) continue;
      if (other.bottom >= top && other.left <= right && other.right >= left) other.epoch = 0;
    }
  }
}

// Over a known bar whose fill grows by more than a pixel or shrinks, stores the pixels whose
// colour changes.
[[gnu::noinline]] void StoreChangedRuns(const KnownBar& known, uint8_t* at, int rows,
                                        int fillRight) {
  if (fillRight > known.fillRight) {
    const internal::Bytes16 fillPattern = internal::PatternOf(known.fillAttribute);
    for (int row = 0; row < rows; ++row) {
      internal::FillRun(at + row * kScreenWidth + known.fillRight + 1, fillPattern,
                        fillRight - known.fillRight);
    }
  } else {
    const internal::Bytes16 pattern = internal::PatternOf(known.attribute);
    for (int row = 0; row < rows; ++row) {
      internal::FillRun(at + row * kScreenWidth + fillRight + 1, pattern,
                        known.fillRight - fillRight);
    }
  }
}

// Over a known bar, stores the pixels whose colour changes when its fill now ends at fillRight
// (left <= fillRight <= right): a gain of one pixel or none, most often, stores the fill's last
// pixel of each row (a known bar has one or two), which either is of the fill already or
// becomes it.
static_assert(kLargestKnownBarRows == 2);
[[gnu::always_inline]] inline void StoreChangedFill(KnownBar& known, int top, int fillRight) {
  uint8_t* const at = internal::screen.pixels + top * kScreenWidth;
  const int grown = fillRight - known.fillRight;
  if (grown == 0 || grown == 1) {
    const uint8_t fillAttribute = known.fillAttribute;
    at[fillRight] = fillAttribute;
    if (known.bottom > top) at[kScreenWidth + fillRight] = fillAttribute;
  } else {
    StoreChangedRuns(known, at, known.bottom - top + 1, fillRight);
  }
  known.fillRight = fillRight;
}

// The two boxes' charges. No frame falls due while the pacing model is off, so they need no
// frame check.
void ChargeBar(int width, int fillWidth, int rows) {
  pacing::ChargeKeptDrawing(pacing::Work::kFill, int64_t{width} * rows);
  pacing::ChargeKeptDrawing(pacing::Work::kFill, int64_t{fillWidth} * rows);
}

// The two boxes are stored as one when nothing can tell them apart: no frame can fall due
// between their charges (the pacing model is off), neither stores colour 0 while the phosphor is
// kept, the bar lies wholly on the screen and the fill starts at its left edge and ends inside it.
// Then each row is stored once, the fill and then the rest; a bar of one or two rows stored so
// becomes known (see KnownBar).
[[gnu::noinline]] void StoreBar(int left, int top, int right, int bottom, int colour, int fillRight,
                                int fillColour) {
  const uint8_t attribute = AttributeOf(colour);
  const uint8_t fillAttribute = AttributeOf(fillColour);
  const bool darkens = internal::phosphorKept && (attribute == 0 || fillAttribute == 0);
  const bool onePass = internal::pixelsKept && !pacing::framesPaced && !darkens && 0 <= left &&
                       left <= fillRight && fillRight <= right && right <= kMaxX && 0 <= top &&
                       top <= bottom && bottom <= kMaxY;
  if (!onePass) {
    FilledBox(left, top, right, bottom, colour);
    FilledBox(left, top, fillRight, bottom, fillColour);
    return;
  }
  const int width = right - left + 1;
  const int fillWidth = fillRight - left + 1;
  const int restWidth = width - fillWidth;
  const int rows = bottom - top + 1;
  if (rows <= kLargestKnownBarRows && attribute != 0 && fillAttribute != 0) {
    KnownBar& known = KnownBarAt(left, top);
    ForgetBarsOver(left, top, right, bottom, known);
    internal::MarkBarCells(left, top, right, bottom);
    known = KnownBar{internal::barEpoch,
                     BarShape(left, right, bottom, attribute, fillAttribute),
                     left,
                     right,
                     bottom,
                     fillRight,
                     attribute,
                     fillAttribute};
  } else {
    internal::ForgetCells(left, top, right, bottom);
  }
  const internal::Bytes16 pattern = internal::PatternOf(attribute);
  const internal::Bytes16 fillPattern = internal::PatternOf(fillAttribute);
  uint8_t* at = internal::screen.pixels + top * kScreenWidth + left;
  for (int row = 0; row < rows; ++row, at += kScreenWidth) {
    internal::FillRun(at, fillPattern, fillWidth);
    if (restWidth > 0) internal::FillRun(at + fillWidth, pattern, restWidth);
  }
  ChargeBar(width, fillWidth, rows);
}

// Whether `known` is the bar of this shape (see BarShape), kept since it was stored.
bool IsKnownAs(const KnownBar& known, uint64_t shape) {
  return known.epoch == internal::barEpoch && known.shape == shape;
}

// Bar k of the column, as FilledBar draws it alone.
void FilledBarOf(const BarColumn& column, std::size_t k, int16_t fillOffset) {
  const int64_t top = column.top + static_cast<int64_t>(k) * column.pitch;
  FilledBar(column.left, ClampedToInt(top), column.right, ClampedToInt(top + column.height - 1),
            column.colour, ClampedToInt(int64_t{column.left} + fillOffset), column.fillColour);
}

// Whether the column's bars can be taken in one pass: no frame can fall due between their
// charges (the pacing model is off), and every bar lies in rows of the screen, of a height that
// a known bar can have.
bool ColumnInOnePass(const BarColumn& column, std::size_t count) {
  if (pacing::framesPaced || count == 0) return false;
  if (column.height < 1 || column.height > kLargestKnownBarRows) return false;
  if (column.top < 0 || column.pitch < 0 || column.pitch > kMaxY) return false;
  const int64_t lastBottom =
      int64_t{column.top} + static_cast<int64_t>(count - 1) * column.pitch + column.height - 1;
  return lastBottom <= kMaxY;
}

// The charges of a column's known bars, held locally while only they charge, as counts: each
// bar is charged for its box and for its fill, and the clock and the counters take the sums of
// those charges at the end. Written back before anything else charges or reads the clock.
class HeldBarCharges {
 public:
  HeldBarCharges(int64_t width, int rows) : rows_(rows), boxUnits_(width * rows) {}
  void Add(int fillWidth) {
    fillWidths_ += fillWidth;
    ++bars_;
  }
  void Finish() {
    if (bars_ == 0) return;
    pacing::RunClock& run = pacing::runClock;
    const auto bars = static_cast<int64_t>(bars_);
    // A unit of filling is one pixel.
    const int64_t fillUnits = fillWidths_ * rows_;
    const int64_t perFillUnit =
        pacing::kCosts[static_cast<int>(pacing::Work::kFill)].perUnitNanoseconds;
    run.chargedNanoseconds[run.fastForward] +=
        bars * (pacing::CostNanoseconds(pacing::Work::kFill, boxUnits_) +
                pacing::CostNanoseconds(pacing::Work::kFill, 0)) +
        fillUnits * perFillUnit;
    run.activity += 2 * bars_;
    run.pixelsWritten += bars * boxUnits_ + fillUnits;
    run.dirty = true;
    bars_ = 0;
    fillWidths_ = 0;
  }

 private:
  int rows_;
  int64_t boxUnits_;
  int64_t fillWidths_ = 0;  // of the bars held
  uint64_t bars_ = 0;
};

// Stores the bars of the column from bar `first` on while each is known, gains a pixel of fill
// or none and stays within its length: only the fill's last pixel of each row is stored. The
// column lies in the rows of the screen and across it (see ColumnInOnePass and ShapeAcross).
// Returns the first bar it leaves undrawn, the count of bars when it draws them all.
std::size_t StoreKnownBars(const BarColumn& column, uint64_t across,
                           std::span<const int16_t> fillOffsets, std::size_t first,
                           HeldBarCharges& held) {
  const int left = column.left;
  const bool twoRows = column.height == 2;
  const int pitch = column.pitch;
  const uint64_t epoch = internal::barEpoch;  // which the stores here leave as it is
  int top = column.top + static_cast<int>(first) * pitch;
  uint64_t shape = across | ShapeDown(top + column.height - 1);
  const uint64_t shapeStep = ShapeDown(pitch);  // the next bar's bottom row lies pitch rows on
  for (std::size_t k = first; k < fillOffsets.size(); ++k, top += pitch, shape += shapeStep) {
    KnownBar& known = KnownBarAt(left, top);
    if (known.epoch != epoch || known.shape != shape) return k;
    // The known bar is this one: its right end is the column's.
    const int fillRight = left + fillOffsets[k];
    const int grown = fillRight - known.fillRight;
    if (grown < 0 || grown > 1 || fillRight > known.right) return k;
    uint8_t* const at = internal::screen.pixels + top * kScreenWidth + fillRight;
    at[0] = known.fillAttribute;
    if (twoRows) at[kScreenWidth] = known.fillAttribute;
    known.fillRight = fillRight;
    held.Add(fillRight - left + 1);
  }
  return fillOffsets.size();
}

}  // namespace

// A known bar (on the screen, in colours that darken nothing, and kept since it was stored: the
// screen goes black, and the epoch on, when pixels stop being kept) takes only its changed
// pixels; any other is stored whole.
void FilledBar(int left, int top, int right, int bottom, int colour, int fillRight,
               int fillColour) {
  if (static_cast<unsigned>(top) < static_cast<unsigned>(kScreenHeight)) {
    KnownBar& known = KnownBarAt(left, top);
    const uint64_t shape =
        BarShape(left, right, bottom, AttributeOf(colour), AttributeOf(fillColour));
    if (IsKnownAs(known, shape) && !pacing::framesPaced && left <= fillRight &&
        fillRight <= right) {
      StoreChangedFill(known, top, fillRight);
      ChargeBar(right - left + 1, fillRight - left + 1, bottom - top + 1);
      return;
    }
  }
  StoreBar(left, top, right, bottom, colour, fillRight, fillColour);
}

// The beam bars of a side, drawn in every step, are nearly always all known and gain a pixel of
// fill or none: what FilledBar tests of each bar on its own (the pacing model, the rows, the
// colours) is tested once for the column, and the bars are taken in a pass that makes no call
// (see StoreKnownBars), their charges held locally. Any other bar is drawn by FilledBar.
void FilledBars(const BarColumn& column, std::span<const int16_t> fillOffsets) {
  const uint64_t across = ShapeAcross(column.left, column.right, AttributeOf(column.colour),
                                      AttributeOf(column.fillColour));
  // Bars not across the screen are never known.
  if (across == 0 || !ColumnInOnePass(column, fillOffsets.size())) {
    for (std::size_t k = 0; k < fillOffsets.size(); ++k) FilledBarOf(column, k, fillOffsets[k]);
    return;
  }
  HeldBarCharges held(int64_t{column.right} - column.left + 1, column.height);
  std::size_t k = 0;
  for (;;) {
    k = StoreKnownBars(column, across, fillOffsets, k, held);
    if (k == fillOffsets.size()) break;
    held.Finish();
    FilledBarOf(column, k, fillOffsets[k]);
    ++k;
  }
  held.Finish();
}

void Circle(int centreX, int centreY, int radius, int colour) {
  if (!internal::pixelsKept) return pacing::ChargeDrawing(pacing::Work::kCircle, 0);
  // Circles larger than this are not drawn (no caller comes near it).
  constexpr int64_t kLargestRadius = 1 << 20;
  const uint8_t attribute = AttributeOf(colour);
  const int64_t cx = centreX, cy = centreY, r = radius;
  int64_t stored = 0;
  const bool touchesScreen = cx + r >= 0 && cx - r <= kMaxX && cy + r >= 0 && cy - r <= kMaxY;
  if (r >= 0 && r <= kLargestRadius && touchesScreen) {
    const bool inside = cx - r >= 0 && cx + r <= kMaxX && cy - r >= 0 && cy + r <= kMaxY;
    // Midpoint circle over the octant from the top to the diagonal, mirrored into the other
    // seven: in column x the row steps inwards when the midpoint (x, y - 1/2) lies outside.
    if (inside) {
      internal::ForgetCells(static_cast<int>(cx - r), static_cast<int>(cy - r),
                            static_cast<int>(cx + r), static_cast<int>(cy + r));
      const int centre = static_cast<int>(cy * kScreenWidth + cx);
      if (internal::passingOver) {
        stored = CircleOnScreen<false, false>(centre, radius, attribute);
      } else if (internal::phosphorKept && attribute == 0) {
        stored = CircleOnScreen<true>(centre, radius, attribute);
      } else {
        stored = CircleOnScreen<false>(centre, radius, attribute);
      }
    } else {
      const auto plot = [&](int64_t x, int64_t y) {
        if (x >= 0 && x <= kMaxX && y >= 0 && y <= kMaxY) {
          if (internal::passingOver) {
            internal::ForgetPixelCell(static_cast<int>(x), static_cast<int>(y));
          } else {
            StorePixel(static_cast<int>(x), static_cast<int>(y), attribute);
          }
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
  pacing::ChargeDrawing(pacing::Work::kCircle, stored);
}

}  // namespace platform
