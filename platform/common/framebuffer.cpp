// The screen's state: pixels, palette, graphics mode and the current point.
#include "platform/common/framebuffer.h"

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
