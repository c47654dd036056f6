// The screen's state: pixels, palette, graphics mode and the current point.
#include "platform/common/framebuffer.h"

#include <cstring>
#include <memory>

#include "platform/backend.h"
#include "platform/common/pacing.h"
#include "platform/common/run_state.h"

namespace platform {
namespace internal {

Screen screen;
// The kept copy of SaveRunState; made when it is first needed (it is as large as the screen).
std::unique_ptr<Screen> savedScreen;

// Black pixels and no glow. A screen that keeps no pixels was made black when the setting was
// turned off and is never stored into, so there is nothing to clear.
void BlackScreen() {
  if (!pixelsKept) return;
  std::memset(screen.pixels, 0, sizeof screen.pixels);
  ClearPhosphor();
}

void ResetScreen() {
  BlackScreen();
  std::memset(screen.palette, 0, sizeof screen.palette);
  screen.modeSelected = false;
  screen.current = Point{};
}

void SaveScreen() {
  if (!savedScreen) savedScreen = std::make_unique<Screen>();
  std::memcpy(savedScreen.get(), &screen, sizeof screen);
}

void RestoreScreen() {
  if (savedScreen) std::memcpy(&screen, savedScreen.get(), sizeof screen);
}

}  // namespace internal

using internal::screen;

void SetPixelsKept(bool kept) {
  if (!kept) internal::BlackScreen();
  internal::pixelsKept = kept;
  pacing::SettingsChanged();
}

bool PixelsKept() {
  return internal::pixelsKept;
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
  std::memset(screen.pixels, internal::AttributeOf(colour), sizeof screen.pixels);
  internal::ClearPhosphor();
  pacing::ChargeDrawing(pacing::Work::kFill, internal::kPixelCount);
}

void SetPixel(int x, int y, int colour) {
  screen.current = Point{x, y};
  const bool stored = internal::pixelsKept && internal::OnScreen(x, y);
  if (stored) internal::StorePixel(x, y, internal::AttributeOf(colour));
  pacing::ChargeDrawing(pacing::Work::kPoint, stored ? 1 : 0);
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
