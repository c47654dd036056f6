// The 80x30 grid of 8x16 text cells over the graphics screen.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/common/cp437_font.h"
#include "platform/common/framebuffer.h"
#include "platform/common/pacing.h"
#include "platform/common/run_state.h"

namespace platform {
namespace {

struct TextState {
  int row = 1;
  int column = 1;
  int colour = 15;
};
TextState text;
TextState savedText;

// Moves every text row up by one and blanks the last.
void ScrollUp() {
  auto& pixels = internal::screen.pixels;
  constexpr int kRowPixels = kCellHeight * kScreenWidth;
  std::memmove(pixels, pixels + kRowPixels, internal::kPixelCount - kRowPixels);
  std::memset(pixels + internal::kPixelCount - kRowPixels, 0, kRowPixels);
}

void NextRow() {
  text.column = 1;
  if (text.row < kTextRows) {
    ++text.row;
  } else {
    if (internal::pixelsKept) ScrollUp();
    pacing::ChargeDrawing(pacing::Work::kFill, internal::kPixelCount);
  }
}

// Each glyph row byte spread over eight pixel bytes, leftmost pixel (the byte's top bit) first:
// 0xFF where the pixel is set.
constexpr std::array<uint64_t, 256> SpreadRows() {
  std::array<uint64_t, 256> spread{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < kCellWidth; ++x) {
      if ((bits >> (7 - x)) & 1) spread[bits] |= uint64_t{0xFF} << (8 * x);
    }
  }
  return spread;
}
constexpr std::array<uint64_t, 256> kSpread = SpreadRows();

// A cell row is eight pixels, stored as one word: the glyph's pixels in the ink, the rest 0. The
// lit pixels that the new row leaves dark go to the phosphor.
void PaintCell(int row, int column, uint8_t code) {
  static_assert(std::endian::native == std::endian::little, "pixel x is byte x of a row word");
  const uint8_t ink = internal::AttributeOf(text.colour);
  const uint64_t inkBytes = uint64_t{0x0101010101010101} * ink;
  const int left = (column - 1) * kCellWidth;
  const int top = (row - 1) * kCellHeight;
  const uint8_t* glyph = internal::kCp437Font[code];
  int index = top * kScreenWidth + left;
  const bool phosphor = internal::phosphorKept;
  for (int y = 0; y < kCellHeight; ++y, index += kScreenWidth) {
    uint8_t* pixels = internal::screen.pixels + index;
    const uint64_t mask = ink != 0 ? kSpread[glyph[y]] : 0;
    if (phosphor) {
      uint64_t before;
      std::memcpy(&before, pixels, sizeof before);
      if ((before & ~mask) != 0) {
        for (int x = 0; x < kCellWidth; ++x) {
          if (((mask >> (8 * x)) & 0xFF) == 0) internal::Darken(index + x);
        }
      }
    }
    const uint64_t word = mask & inkBytes;
    std::memcpy(pixels, &word, sizeof word);
  }
}

// Paints the bytes' cells from the cursor on, moving it.
[[gnu::noinline]] void PaintCells(std::string_view bytes) {
  for (const char c : bytes) {
    PaintCell(text.row, text.column, static_cast<uint8_t>(c));
    if (++text.column > kTextColumns) NextRow();
  }
}

// Moves the cursor over `count` cells as writing them would: a whole row at a time.
void MoveCursorOver(std::size_t count) {
  while (count > 0) {
    const auto room = static_cast<std::size_t>(kTextColumns - text.column + 1);
    if (count < room) {
      text.column += static_cast<int>(count);
      return;
    }
    count -= room;
    NextRow();
  }
}

}  // namespace

void internal::ResetTextCells() {
  text = TextState{};
}
void internal::SaveTextCells() {
  savedText = text;
}
void internal::RestoreTextCells() {
  text = savedText;
}

void TextSetColour(int colour) {
  text.colour = colour;
}
int TextColour() {
  return text.colour;
}

void TextLocate(int row, int column) {
  text.row = std::clamp(row, 1, kTextRows);
  text.column = std::clamp(column, 1, kTextColumns);
}
int TextRow() {
  return text.row;
}
int TextColumn() {
  return text.column;
}

void TextWrite(std::string_view bytes) {
  if (internal::pixelsKept) {
    PaintCells(bytes);
  } else {
    MoveCursorOver(bytes.size());
  }
  pacing::ChargeDrawing(pacing::Work::kText, static_cast<int64_t>(bytes.size()));
}

void TextLineEnd() {
  NextRow();
}

}  // namespace platform
