// The framebuffer as the shared part of the platform layer stores into it. While frames can be
// presented (the pacing model runs, or a frame observer is set), a lit pixel that goes dark (a
// store of colour 0 over a non-zero colour) leaves its colour and the clock of the moment in the
// phosphor buffers, so that the frames show it a little longer (see pacing.h). On a screen that
// keeps no pixels the drawing operations store nothing at all (they test pixelsKept before they
// reach a store).
#pragma once

#include <bit>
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
  int32_t palette[kAttributeCount];
  bool modeSelected;
  Point current;
};
extern Screen screen;

// Whether pixels going dark are kept in the phosphor: pixels are kept and a frame can be
// presented. Kept up to date by the pacing model.
inline bool phosphorKept = true;

// The attribute a colour argument stands for: its low four bits.
inline uint8_t AttributeOf(int colour) {
  return static_cast<uint8_t>(colour & (kAttributeCount - 1));
}

inline bool OnScreen(int x, int y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

// What each text cell was last painted with (see text_cells.cpp): 0x8000 | ink << 8 | character,
// or 0 when unknown. Every store into a cell makes it unknown. `knownColumns` has bit c of row r
// set while cell (r, c) (0-based) is known, and `rowsWithKnownCells` bit r while row r has one,
// so that stores elsewhere (most of them) cost a test or two.
inline uint16_t cellKeys[kTextRows][kTextColumns];
inline uint64_t knownColumns[kTextRows][2];
inline uint32_t rowsWithKnownCells = 0;
// Moves on in row r whenever a key of that row may have changed, and never goes back (not even
// at the start of a run): a writer that found its cells holding its text, and finds the count of
// their row where it was then, knows they still hold it without looking at them again.
inline uint64_t rowKeyChanges[kTextRows];

// A cell under a bar that FilledBar keeps track of (see drawing.cpp): it holds no text that is
// known, and since it was marked only the bars over it have stored into it. A text cell's key
// always has bit 15 set, so it is never this one.
inline constexpr uint16_t kBarCellKey = 0x4000;
// Moves on whenever a cell marked as under a bar is stored into by anything else (its mark is
// forgotten, or text is painted into it): then no bar FilledBar tracks is known any more.
inline uint64_t barEpoch = 1;

inline void ForgetAllCells() {
  ++barEpoch;
  if (rowsWithKnownCells == 0) return;
  std::memset(cellKeys, 0, sizeof cellKeys);
  std::memset(knownColumns, 0, sizeof knownColumns);
  rowsWithKnownCells = 0;
  for (uint64_t& changes : rowKeyChanges) ++changes;
}

inline void KnowCell(int row, int column, uint16_t key) {
  if (cellKeys[row][column] == kBarCellKey) ++barEpoch;
  cellKeys[row][column] = key;
  ++rowKeyChanges[row];
  knownColumns[row][column >> 6] |= uint64_t{1} << (column & 63);
  rowsWithKnownCells |= uint32_t{1} << row;
}

// Bits a..b (0 <= a <= b <= 63) of a word.
inline uint64_t BitRange(int a, int b) {
  const uint64_t upTo = b == 63 ? ~uint64_t{0} : (uint64_t{1} << (b + 1)) - 1;
  return upTo & ~((uint64_t{1} << a) - 1);
}

// Forgets the known cells of the columns x0..x1 (pixels, ordered) in the cell rows firstRow to
// lastRow; see ForgetCells.
void ForgetKnownCells(int x0, int x1, int firstRow, int lastRow);

// Whether a cell row that the on-screen pixel rows y0..y1 (ordered) cross holds a known cell.
[[gnu::always_inline]] inline bool AnyKnownCellIn(int y0, int y1) {
  const int firstRow = y0 / kCellHeight;
  const int lastRow = y1 / kCellHeight;
  const uint32_t rows = ((uint32_t{2} << lastRow) - 1) & ~((uint32_t{1} << firstRow) - 1);
  return (rows & rowsWithKnownCells) != 0;
}

// Forgets the cells of the on-screen rectangle x0..x1, y0..y1 (inclusive, ordered). Most stores
// fall in rows with no known cell: that test is made in place.
[[gnu::always_inline]] inline void ForgetCells(int x0, int y0, int x1, int y1) {
  if (!AnyKnownCellIn(y0, y1)) return;
  ForgetKnownCells(x0, x1, y0 / kCellHeight, y1 / kCellHeight);
}

// Marks the cells of the on-screen rectangle x0..x1, y0..y1 (inclusive, ordered) as under a
// bar: what text was known in them is forgotten, as a store into them forgets it.
inline void MarkBarCells(int x0, int y0, int x1, int y1) {
  const int first = x0 / kCellWidth;
  const int last = x1 / kCellWidth;
  for (int row = y0 / kCellHeight; row <= y1 / kCellHeight; ++row) {
    for (int column = first; column <= last; ++column) {
      cellKeys[row][column] = kBarCellKey;
      knownColumns[row][column >> 6] |= uint64_t{1} << (column & 63);
    }
    ++rowKeyChanges[row];
    rowsWithKnownCells |= uint32_t{1} << row;
  }
}

// The pacing clock, for the moment a pixel goes dark.
double PhosphorClock();

// Keeps what the pixel at `index` showed before it goes dark.
inline void Darken(int index) {
  const uint8_t lit = screen.pixels[index];
  if (lit == 0) return;
  screen.glow[index] = lit;
  screen.darkSince[index] = PhosphorClock();
}

// Drawing is being passed over (see PassOverDrawing): set only while it can be.
inline bool passingOver = false;

// Forgets the cell of an on-screen point, as a store into it does.
inline void ForgetPixelCell(int x, int y) {
  if ((rowsWithKnownCells >> (y / kCellHeight)) & 1) ForgetCells(x, y, x, y);
}

// Stores one attribute at an on-screen point.
inline void StorePixel(int x, int y, uint8_t attribute) {
  const int index = y * kScreenWidth + x;
  ForgetPixelCell(x, y);
  if (attribute == 0 && phosphorKept) Darken(index);
  screen.pixels[index] = attribute;
}

// The C library's block fill, called rather than expanded in place: the compiler's inline
// expansion (a string instruction) starts slowly. Runs of up to 256 pixels (the beam bars, most
// rows of boxes) are stored here with a few wide stores instead, the last one overlapping, which
// saves the call.
inline void* (*const volatile fillBytes)(void*, int, std::size_t) = std::memset;

// Sixteen copies of an attribute, to be held in a register.
using Bytes16 = uint8_t __attribute__((vector_size(16)));

inline void Store16(uint8_t* at, Bytes16 pattern) {
  std::memcpy(at, &pattern, 16);
}

// A run of 16 to 256 pixels is covered by a fixed number of 16-byte stores for its size class,
// half from its start and half back from its end, overlapping in the middle: no loop whose
// count changes with the length, so the bars, whose lengths change step by step, cost no
// mispredicted branch.
[[gnu::always_inline]] inline void FillRun(uint8_t* at, Bytes16 pattern, int length) {
  if (length > 256) {
    fillBytes(at, pattern[0], static_cast<std::size_t>(length));
    return;
  }
  if (length < 16) {
    // Two overlapping stores of 8 or 4 bytes, or single bytes.
    if (length >= 8) {
      std::memcpy(at, &pattern, 8);
      std::memcpy(at + length - 8, &pattern, 8);
    } else if (length >= 4) {
      std::memcpy(at, &pattern, 4);
      std::memcpy(at + length - 4, &pattern, 4);
    } else if (length > 0) {
      // One to three pixels: the first, the middle and the last cover them all.
      at[0] = pattern[0];
      at[length / 2] = pattern[0];
      at[length - 1] = pattern[0];
    }
    return;
  }
  uint8_t* const end = at + length;
  if (length <= 32) {
    Store16(at, pattern);
    Store16(end - 16, pattern);
  } else if (length <= 64) {
    for (int k = 0; k < 2; ++k) Store16(at + 16 * k, pattern);
    for (int k = 2; k > 0; --k) Store16(end - 16 * k, pattern);
  } else if (length <= 128) {
    for (int k = 0; k < 4; ++k) Store16(at + 16 * k, pattern);
    for (int k = 4; k > 0; --k) Store16(end - 16 * k, pattern);
  } else {
    for (int k = 0; k < 8; ++k) Store16(at + 16 * k, pattern);
    for (int k = 8; k > 0; --k) Store16(end - 16 * k, pattern);
  }
}

// Made from a 32-bit word: broadcast from a single byte, the compiler passes the byte through
// memory, and the wide load waits for the narrow store.
inline Bytes16 PatternOf(uint8_t attribute) {
  using Words4 = uint32_t __attribute__((vector_size(16)));
  const Words4 words = Words4{} + uint32_t{0x01010101} * attribute;
  Bytes16 pattern;
  std::memcpy(&pattern, &words, sizeof pattern);
  return pattern;
}

inline void FillRun(uint8_t* at, uint8_t attribute, int length) {
  FillRun(at, PatternOf(attribute), length);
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
  if (attribute == 0 && phosphorKept) {
    for (int i = index; i < index + length; ++i) Darken(i);
  }
  FillRun(screen.pixels + index, attribute, length);
}

// Forgets every glow: after a clear of the whole screen nothing of before shows.
inline void ClearPhosphor() {
  std::memset(screen.glow, 0, sizeof screen.glow);
}

}  // namespace platform::internal
