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

// What each text cell was last painted with (see text_cells.cpp): 0x8000 | ink << 8 | character,
// or 0 when unknown. Every store into a cell makes it unknown; `rowsWithKnownCells` has bit r set
// while text row r (0-based) may hold a known cell, so that stores elsewhere cost one test.
inline uint16_t cellKeys[kTextRows][kTextColumns];
inline uint32_t rowsWithKnownCells = 0;

inline void ForgetAllCells() {
  if (rowsWithKnownCells == 0) return;
  std::memset(cellKeys, 0, sizeof cellKeys);
  rowsWithKnownCells = 0;
}

// Forgets the cells of the on-screen rectangle x0..x1, y0..y1 (inclusive, ordered).
inline void ForgetCells(int x0, int y0, int x1, int y1) {
  const int firstRow = y0 / kCellHeight;
  const int lastRow = y1 / kCellHeight;
  const uint32_t rows = ((uint32_t{2} << lastRow) - 1) & ~((uint32_t{1} << firstRow) - 1);
  if ((rows & rowsWithKnownCells) == 0) return;
  const int firstColumn = x0 / kCellWidth;
  const int columns = x1 / kCellWidth - firstColumn + 1;
  for (int row = firstRow; row <= lastRow; ++row) {
    std::memset(&cellKeys[row][firstColumn], 0,
                sizeof(uint16_t) * static_cast<std::size_t>(columns));
  }
}

// Stores one attribute at an on-screen point.
inline void StorePixel(int x, int y, uint8_t attribute) {
  const int index = y * kScreenWidth + x;
  if ((rowsWithKnownCells >> (y / kCellHeight)) & 1) cellKeys[y / kCellHeight][x / kCellWidth] = 0;
  screen.pixels[index] = attribute;
  if (attribute != 0 && ghostKept) screen.ghost[index] = attribute;
}

// The C library's block fill, called rather than expanded in place: the compiler's inline
// expansion (a string instruction) starts slowly. Runs of 16 to 256 pixels (the beam bars, most
// rows of boxes) are stored here with 16-byte stores instead, the last one overlapping, which
// saves the call.
inline void* (*const volatile fillBytes)(void*, int, std::size_t) = std::memset;

inline void FillRun(uint8_t* at, uint8_t attribute, int length) {
  if (length < 16 || length > 256) {
    fillBytes(at, attribute, static_cast<std::size_t>(length));
    return;
  }
  // Sixteen copies of the attribute, held in a register.
  using Bytes16 = uint8_t __attribute__((vector_size(16)));
  const Bytes16 pattern = Bytes16{} + attribute;
  int done = 0;
  for (; done + 16 <= length; done += 16) std::memcpy(at + done, &pattern, 16);
  if (done < length) std::memcpy(at + length - 16, &pattern, 16);
}

// Stores a horizontal run of `length` on-screen pixels starting at (x, y); a run longer than the
// row goes on in the next rows (the whole screen is one run).
inline void StoreSpan(int x, int y, int length, uint8_t attribute) {
  const int index = y * kScreenWidth + x;
  if (x + length > kScreenWidth) {
    ForgetAllCells();
  } else {
    ForgetCells(x, y, x + length - 1, y);
  }
  FillRun(screen.pixels + index, attribute, length);
  if (attribute != 0 && ghostKept) FillRun(screen.ghost + index, attribute, length);
}

}  // namespace platform::internal
