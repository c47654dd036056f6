// The framebuffer as the shared part of the platform layer stores into it. While frames can be
// presented (the pacing model runs, or a frame observer is set), every store of a non-zero colour
// is also kept in the ghost buffer until the next present, so that a pixel drawn and erased
// between two frames still shows in the frame (see pacing.h). On a screen that keeps no pixels
// the drawing operations store nothing at all (they test pixelsKept before they reach a store).
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace platform::internal {

constexpr int kPixelCount = kScreenWidth * kScreenHeight;

struct Screen {
  uint8_t pixels[kPixelCount];
  uint8_t ghost[kPixelCount];
  int32_t palette[kAttributeCount];
  bool modeSelected;
  Point current;
};
extern Screen screen;

// Set by SetPixelsKept; a setting that outlives runs.
inline bool pixelsKept = true;
// Whether stores also go to the ghost buffer: pixels are kept and a frame can be presented.
// Kept up to date by the pacing model.
inline bool ghostKept = true;

// The attribute a colour argument stands for: its low four bits.
inline uint8_t AttributeOf(int colour) {
  return static_cast<uint8_t>(colour & (kAttributeCount - 1));
}

inline bool OnScreen(int x, int y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

// Stores one attribute at an on-screen point.
inline void StorePixel(int x, int y, uint8_t attribute) {
  const int index = y * kScreenWidth + x;
  screen.pixels[index] = attribute;
  if (attribute != 0 && ghostKept) screen.ghost[index] = attribute;
}

// The C library's block fill, called rather than expanded in place: the compiler's inline
// expansion (a string instruction) starts slowly, and most runs the viewer stores are short.
inline void* (*const volatile fillBytes)(void*, int, std::size_t) = std::memset;

// Stores a horizontal run of `length` on-screen pixels starting at (x, y).
inline void StoreSpan(int x, int y, int length, uint8_t attribute) {
  const int index = y * kScreenWidth + x;
  fillBytes(screen.pixels + index, attribute, static_cast<std::size_t>(length));
  if (attribute != 0 && ghostKept) {
    fillBytes(screen.ghost + index, attribute, static_cast<std::size_t>(length));
  }
}

}  // namespace platform::internal
