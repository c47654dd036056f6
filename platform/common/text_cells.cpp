// The 80x30 grid of 8x16 text cells over the graphics screen.
#include <algorithm>
#include <cstring>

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
    ScrollUp();
    pacing::ChargeDrawing(pacing::Work::kFill, internal::kPixelCount);
  }
}

void PaintCell(int row, int column, uint8_t code) {
  const uint8_t ink = internal::AttributeOf(text.colour);
  const int left = (column - 1) * kCellWidth;
  const int top = (row - 1) * kCellHeight;
  const uint8_t* glyph = internal::kCp437Font[code];
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      const bool set = (glyph[y] >> (7 - x)) & 1;
      internal::StorePixel(left + x, top + y, set ? ink : 0);
    }
  }
}

}  // namespace

void internal::ResetTextCells() {
  text = TextState{};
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
  for (const char c : bytes) {
    PaintCell(text.row, text.column, static_cast<uint8_t>(c));
    if (++text.column > kTextColumns) NextRow();
  }
  pacing::ChargeDrawing(pacing::Work::kText, static_cast<int64_t>(bytes.size()));
}

void TextLineEnd() {
  NextRow();
}

}  // namespace platform
