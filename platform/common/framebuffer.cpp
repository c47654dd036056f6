// The screen's state: pixels, palette, graphics mode and the current point.
#include "platform/common/framebuffer.h"

#include <algorithm>
#include <cstring>

#include "platform/backend.h"
#include "platform/common/pacing.h"
#include "platform/common/run_state.h"

namespace platform {
namespace internal {

Screen screen;

void ForgetKnownCells(int x0, int x1, int firstRow, int lastRow) {
  const int first = x0 / kCellWidth;
  const int last = x1 / kCellWidth;
  const uint64_t low = first <= 63 ? BitRange(first, last < 63 ? last : 63) : 0;
  const uint64_t high = last >= 64 ? BitRange((first > 64 ? first : 64) - 64, last - 64) : 0;
  unsigned forgotten = 0;  // the keys forgotten, or-ed together
  for (int row = firstRow; row <= lastRow; ++row) {
    uint64_t lowHit = knownColumns[row][0] & low;
    uint64_t highHit = knownColumns[row][1] & high;
    if ((lowHit | highHit) == 0) continue;
    ++rowKeyChanges[row];
    knownColumns[row][0] &= ~lowHit;
    knownColumns[row][1] &= ~highHit;
    for (; lowHit != 0; lowHit &= lowHit - 1) {
      uint16_t& key = cellKeys[row][std::countr_zero(lowHit)];
      forgotten |= key;
      key = 0;
    }
    for (; highHit != 0; highHit &= highHit - 1) {
      uint16_t& key = cellKeys[row][64 + std::countr_zero(highHit)];
      forgotten |= key;
      key = 0;
    }
  }
  if (forgotten & kBarCellKey) ++barEpoch;
}

// Black pixels and no glow. A screen that keeps no pixels was made black when the setting was
// turned off and is never stored into, so there is nothing to clear.
void BlackScreen() {
  if (!pixelsKept) return;
  ForgetAllCells();
  std::memset(screen.pixels, 0, sizeof screen.pixels);
  ClearPhosphor();
}

void ResetScreen() {
  BlackScreen();
  std::memset(screen.palette, 0, sizeof screen.palette);
  screen.modeSelected = false;
  screen.current = Point{};
}

}  // namespace internal

using internal::screen;

void SetPixelsKept(bool kept) {
  if (!kept) internal::BlackScreen();
  internal::pixelsKept = kept;
  pacing::SettingsChanged();
}

void ScreenSelectMode() {
  internal::BlackScreen();
  std::memset(screen.palette, 0, sizeof screen.palette);
  screen.modeSelected = true;
  backend::ModeSelected();
  pacing::ChargeDrawing(pacing::Work::kFill, internal::kPixelCount);
}

bool ScreenModeSelected() {
  return screen.modeSelected;
}

// A clear of the whole screen is a cut: what it wipes leaves no glow.
void ScreenClear(int colour) {
  if (!internal::pixelsKept) return pacing::ChargeDrawing(pacing::Work::kFill, 0);
  internal::ForgetAllCells();
  std::memset(screen.pixels, internal::AttributeOf(colour), sizeof screen.pixels);
  internal::ClearPhosphor();
  pacing::ChargeDrawing(pacing::Work::kFill, internal::kPixelCount);
}

bool DrawingCanBePassedOver() {
  return internal::pixelsKept && !pacing::framesPaced && !internal::phosphorKept;
}

void PassOverDrawing(bool passOver) {
  internal::passingOver = passOver && DrawingCanBePassedOver();
}

void SetPixel(int x, int y, int colour) {
  screen.current = Point{x, y};
  if (!internal::pixelsKept) return pacing::ChargeDrawing(pacing::Work::kPoint, 0);
  const bool shown = internal::OnScreen(x, y);
  if (shown && internal::passingOver) {
    internal::ForgetPixelCell(x, y);
  } else if (shown) {
    internal::StorePixel(x, y, internal::AttributeOf(colour));
  }
  pacing::ChargeDrawing(pacing::Work::kPoint, shown ? 1 : 0);
}

int GetPixel(int x, int y) {
  return internal::pixelsKept && internal::OnScreen(x, y) ? screen.pixels[y * kScreenWidth + x] : 0;
}

namespace {

// Whether a run of SetPixel calls can be made without their checks: pixels are kept, so each one
// stores, and no frame can fall due between two of them, so none needs the frame check.
// Otherwise the run is made of SetPixel calls.
bool PixelRunsKept() {
  return internal::pixelsKept && !pacing::framesPaced && !internal::passingOver;
}

// SetPixel within such a run, but for the current point: the run sets it once, to its last
// point. (Copied pixel by pixel it is read back as one word from the two that the caller just
// stored, which costs a stall on every pixel.)
[[gnu::always_inline]] inline void SetKeptPixel(int x, int y, int colour) {
  const bool shown = internal::OnScreen(x, y);
  if (shown) internal::StorePixel(x, y, internal::AttributeOf(colour));
  pacing::ChargeKeptDrawing(pacing::Work::kPoint, shown ? 1 : 0);
}

// SetKeptPixel where no store of the run falls in a known text cell and no pixel going dark is
// kept in the phosphor: the store alone. A run of these makes no call, so the compiler keeps the
// activity and pixel counts and the screen's settings in registers from one pixel to the next
// instead of storing and loading them again around every call.
[[gnu::always_inline]] inline void SetQuietPixel(int x, int y, int colour) {
  const bool shown = internal::OnScreen(x, y);
  if (shown) screen.pixels[y * kScreenWidth + x] = internal::AttributeOf(colour);
  pacing::ChargeKeptDrawing(pacing::Work::kPoint, shown ? 1 : 0);
}

// Whether the text cell of an on-screen point is known.
[[gnu::always_inline]] inline bool InKnownCell(int x, int y) {
  const int row = y / kCellHeight;
  const int column = x / kCellWidth;
  if (((internal::rowsWithKnownCells >> row) & 1) == 0) return false;
  return (internal::knownColumns[row][column >> 6] >> (column & 63)) & 1;
}

// Sets the stores of a run with SetQuietPixel up to the first one that falls in a known text
// cell, and gives how many it set: up to there a quiet pixel leaves what SetKeptPixel leaves.
// Where no pixel going dark is kept in the phosphor.
std::size_t SetQuietPixels(std::span<const PixelStore> stores) {
  std::size_t set = 0;
  for (const PixelStore& store : stores) {
    if (internal::OnScreen(store.x, store.y) && InKnownCell(store.x, store.y)) break;
    SetQuietPixel(store.x, store.y, store.colour);
    ++set;
  }
  return set;
}

// Whether a cell row that the on-screen rows of top..bottom cross holds a known cell.
bool AnyKnownCellInRows(int top, int bottom) {
  if (top > kScreenHeight - 1 || bottom < 0 || top > bottom) return false;
  return internal::AnyKnownCellIn(std::max(top, 0), std::min(bottom, kScreenHeight - 1));
}

// Not expanded into SetPixels, whose quiet runs then need no registers saved for calls.
[[gnu::noinline]] void SetKeptPixels(std::span<const PixelStore> stores) {
  for (const PixelStore& store : stores) SetKeptPixel(store.x, store.y, store.colour);
}

// The points of a box, column by column from the left, each column from the top. Counted in 64
// bits, so that a box reaching to the int limit ends.
template <typename Visit>
void ForEachBoxPoint(int left, int top, int right, int bottom, Visit visit) {
  for (int64_t x = left; x <= right; ++x) {
    for (int64_t y = top; y <= bottom; ++y) visit(static_cast<int>(x), static_cast<int>(y));
  }
}

// Each pixel is read once, before the box stores into it: the framebuffer holds what GetPixel
// gives.
template <void (*kSetPixel)(int, int, int)>
void RecolourKeptBox(int left, int top, int right, int bottom,
                     const std::array<int, kAttributeCount>& newColours) {
  bool stored = false;
  Point last;
  ForEachBoxPoint(left, top, right, bottom, [&](int x, int y) {
    const bool shown = internal::OnScreen(x, y);
    const uint8_t was = shown ? screen.pixels[y * kScreenWidth + x] : 0;
    const int colour = newColours[was];
    if (colour == kKeepColour) return;
    kSetPixel(x, y, colour);
    last = Point{x, y};
    stored = true;
  });
  if (stored) screen.current = last;
}

}  // namespace

void SetPixels(std::span<const PixelStore> stores) {
  if (!PixelRunsKept()) {
    for (const PixelStore& store : stores) SetPixel(store.x, store.y, store.colour);
  } else if (!stores.empty()) {
    const std::size_t quiet = internal::phosphorKept ? 0 : SetQuietPixels(stores);
    if (quiet < stores.size()) SetKeptPixels(stores.subspan(quiet));
    screen.current = Point{stores.back().x, stores.back().y};
  }
}

void RecolourBox(int left, int top, int right, int bottom,
                 const std::array<int, kAttributeCount>& newColours) {
  if (!PixelRunsKept()) {
    ForEachBoxPoint(left, top, right, bottom, [&newColours](int x, int y) {
      const int colour = newColours[static_cast<std::size_t>(GetPixel(x, y))];
      if (colour != kKeepColour) SetPixel(x, y, colour);
    });
  } else if (internal::phosphorKept || AnyKnownCellInRows(top, bottom)) {
    RecolourKeptBox<SetKeptPixel>(left, top, right, bottom, newColours);
  } else {
    RecolourKeptBox<SetQuietPixel>(left, top, right, bottom, newColours);
  }
}

Point CurrentPoint() {
  return screen.current;
}
void SetCurrentPoint(Point point) {
  screen.current = point;
}

void SetPaletteAttribute(int attribute, int32_t colourValue) {
  if (attribute < 0 || attribute >= kAttributeCount) return;
  screen.palette[attribute] = colourValue;
  pacing::ChargeDrawing(pacing::Work::kPalette, 0);
}

void SetPaletteAttributes(int first, const int32_t* colourValues, int count) {
  if (!internal::pixelsKept || pacing::framesPaced) {
    for (int k = 0; k < count; ++k) SetPaletteAttribute(first + k, colourValues[k]);
    return;
  }
  // No frame falls due between two of them when frames are not paced, so the charges need no
  // frame check and the compiler may keep the clock in a register across the attributes.
  for (int k = 0; k < count; ++k) {
    const int attribute = first + k;
    if (attribute < 0 || attribute >= kAttributeCount) continue;
    screen.palette[attribute] = colourValues[k];
    pacing::ChargeKeptDrawing(pacing::Work::kPalette, 0);
  }
}

void PassOverPaletteAttributes(int count) {
  if (!internal::pixelsKept || pacing::framesPaced) {
    for (int k = 0; k < count; ++k) pacing::ChargeDrawing(pacing::Work::kPalette, 0);
    return;
  }
  for (int k = 0; k < count; ++k) pacing::ChargeKeptDrawing(pacing::Work::kPalette, 0);
}

int32_t PaletteAttribute(int attribute) {
  if (attribute < 0 || attribute >= kAttributeCount) return 0;
  return screen.palette[attribute];
}

const uint8_t* Framebuffer() {
  return screen.pixels;
}

backend::ShownRgb backend::ShownColour(int32_t colourValue) {
  const auto component = [colourValue](int shift) {
    const auto v = static_cast<uint8_t>((static_cast<uint32_t>(colourValue) >> shift) & 63u);
    return static_cast<uint8_t>((v << 2) | (v >> 4));
  };
  return ShownRgb{component(0), component(8), component(16)};
}

}  // namespace platform
