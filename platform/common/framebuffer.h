// The framebuffer as the shared part of the platform layer stores into it. Every store of a
// drawing call goes through StorePixel or StoreRun, which keep the phosphor: while frames can be
// presented (the pacing model runs, or a frame observer is set), a lit pixel that goes dark (a
// store of colour 0 over a non-zero colour) leaves its colour and the clock of the moment in the
// phosphor buffers, so that the frames show it a little longer (see pacing.h). On a screen that
// keeps no pixels the drawing calls return before they reach a store.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace platform::internal {

constexpr int kPixelCount = kScreenWidth * kScreenHeight;

struct Screen {
  uint8_t pixels[kPixelCount];
  // The phosphor: for a dark pixel that was lit, the colour it had and the pacing clock when it
  // went dark; 0 where nothing glows.
  uint8_t glow[kPixelCount];
  double darkSince[kPixelCount];
  // Non-zero for a row that may hold glow; a row marked 0 holds none, and a frame takes it as
  // it stands.
  uint8_t glowInRow[kScreenHeight];
  int32_t palette[kAttributeCount];
  bool modeSelected;
  Point current;
};
extern Screen screen;

// Whether the screen keeps what is drawn; set by SetPixelsKept only.
inline bool pixelsKept = true;
// Whether pixels going dark are kept in the phosphor: pixels are kept and a frame can be
// presented. Set by the pacing model only.
inline bool phosphorKept = true;

// The attribute a colour argument stands for: its low four bits.
inline uint8_t AttributeOf(int colour) {
  return static_cast<uint8_t>(colour & (kAttributeCount - 1));
}

inline bool OnScreen(int x, int y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

// The pacing clock, for the moment a pixel goes dark.
double PhosphorClock();

// Keeps what the pixel at `index` showed before it goes dark.
inline void Darken(int index) {
  const uint8_t lit = screen.pixels[index];
  if (lit == 0) return;
  screen.glow[index] = lit;
  screen.darkSince[index] = PhosphorClock();
  screen.glowInRow[index / kScreenWidth] = 1;
}

// Stores one attribute at the pixel at `index`.
inline void StorePixel(int index, uint8_t attribute) {
  if (attribute == 0 && phosphorKept) Darken(index);
  screen.pixels[index] = attribute;
}

// Stores one attribute at an on-screen point.
inline void StorePixel(int x, int y, uint8_t attribute) {
  StorePixel(y * kScreenWidth + x, attribute);
}

// Stores a run of `length` pixels from the pixel at `index` on; a run longer than the row goes
// on in the next rows (the whole screen is one run).
inline void StoreRun(int index, int length, uint8_t attribute) {
  if (attribute == 0 && phosphorKept) {
    for (int i = index; i < index + length; ++i) Darken(i);
  }
  std::memset(screen.pixels + index, attribute, static_cast<std::size_t>(length));
}

// Forgets every glow: after a clear of the whole screen nothing of before shows.
inline void ClearPhosphor() {
  std::memset(screen.glow, 0, sizeof screen.glow);
  std::memset(screen.glowInRow, 0, sizeof screen.glowInRow);
}

}  // namespace platform::internal
