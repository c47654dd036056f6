// The 80x30 grid of 8x16 text cells over the graphics screen.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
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
  internal::ForgetAllCells();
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
// lit pixels that the new row leaves dark go to the phosphor. The status panels write the same
// figures again in every step, so a cell that still holds the same character in the same ink,
// untouched since, is left as it is: painting it again would store what is there and darken
// nothing.
void PaintCell(int row, int column, uint8_t code) {
  static_assert(std::endian::native == std::endian::little, "pixel x is byte x of a row word");
  const uint8_t ink = internal::AttributeOf(text.colour);
  const auto painted = static_cast<uint16_t>(0x8000 | (ink << 8) | code);
  if (internal::cellKeys[row - 1][column - 1] == painted) return;
  internal::KnowCell(row - 1, column - 1, painted);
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

// Eight cells' keys in the order of the cells, or as two words of four keys; eight characters.
using Keys8 = uint16_t __attribute__((vector_size(16)));
using Words2 = uint64_t __attribute__((vector_size(16)));
using Chars8 = uint8_t __attribute__((vector_size(8)));

// The keys of the cells k to k + 3 and m to m + 3, side by side.
Keys8 HeldKeys(const uint16_t* keys, std::size_t k, std::size_t m) {
  uint64_t first;
  uint64_t second;
  std::memcpy(&first, keys + k, sizeof first);
  std::memcpy(&second, keys + m, sizeof second);
  return reinterpret_cast<Keys8>(Words2{first, second});
}

// The characters k to k + 3 and m to m + 3, each widened to the low byte of a key.
Keys8 WidenedCharacters(const char* chars, std::size_t k, std::size_t m) {
  uint32_t first;
  uint32_t second;
  std::memcpy(&first, chars + k, sizeof first);
  std::memcpy(&second, chars + m, sizeof second);
  const uint64_t eight = first | uint64_t{second} << 32;
  return __builtin_convertvector(reinterpret_cast<Chars8>(eight), Keys8);
}

// Whether every character of `bytes` would land in the current row on a cell that still holds
// it in the current ink: the status panels' figures, written again in every step, mostly do.
// The cells are compared eight at a time, as two runs of four cells side by side in one vector
// of keys: a text of four to eight cells is its first four and its last four (overlapping when
// shorter than eight), a longer one runs of eight and the last eight. A shorter text cell by
// cell.
[[gnu::always_inline]] inline bool AllCellsHold(std::string_view bytes) {
  static_assert(std::endian::native == std::endian::little, "cell k's key is lane k");
  const std::size_t size = bytes.size();
  const std::size_t room = static_cast<std::size_t>(kTextColumns - text.column + 1);
  if (size > room) return false;
  const auto ink = static_cast<uint16_t>(0x8000 | internal::AttributeOf(text.colour) << 8);
  const uint16_t* keys = &internal::cellKeys[text.row - 1][text.column - 1];
  const char* chars = bytes.data();
  if (size >= 4) {
    const Keys8 inks = Keys8{} + ink;
    // The cells k to k + 3 and m to m + 3: where their keys differ from the characters'.
    const auto eightDiffer = [&](std::size_t k, std::size_t m) {
      return HeldKeys(keys, k, m) ^ (WidenedCharacters(chars, k, m) | inks);
    };
    Keys8 differs = size >= 8 ? eightDiffer(size - 8, size - 4) : eightDiffer(0, size - 4);
    for (std::size_t k = 0; k + 8 < size; k += 8) differs |= eightDiffer(k, k + 4);
    const auto halves = reinterpret_cast<Words2>(differs);
    return (halves[0] | halves[1]) == 0;
  }
  const auto oneDiffers = [&](std::size_t k) {
    return keys[k] ^ static_cast<uint16_t>(ink | static_cast<uint8_t>(chars[k]));
  };
  if (size >= 2) return (oneDiffers(0) | oneDiffers(1) | oneDiffers(size - 1)) == 0;
  return size == 0 || oneDiffers(0) == 0;
}

// Moves the cursor over `count` cells of the current row that already hold what is written.
void MoveOverHeldCells(std::size_t count) {
  text.column += static_cast<int>(count);
  if (text.column > kTextColumns) NextRow();
}

// TextWriteAt's two writes when a cell is to be painted or the screen keeps no pixels: kept out
// of line, so that the common case, where every cell holds, saves no registers.
[[gnu::noinline]] void WriteInTwo(std::string_view first, std::string_view rest) {
  TextWrite(first);
  TextWrite(rest);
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
  if (internal::pixelsKept && AllCellsHold(bytes)) {
    MoveOverHeldCells(bytes.size());
  } else if (internal::pixelsKept) {
    for (const char c : bytes) {
      PaintCell(text.row, text.column, static_cast<uint8_t>(c));
      if (++text.column > kTextColumns) NextRow();
    }
  } else {
    // Only the cursor moves: a whole row at a time.
    std::size_t left = bytes.size();
    while (left > 0) {
      const std::size_t room = static_cast<std::size_t>(kTextColumns - text.column + 1);
      if (left < room) {
        text.column += static_cast<int>(left);
        break;
      }
      left -= room;
      NextRow();
    }
  }
  pacing::ChargeDrawing(pacing::Work::kText, static_cast<int64_t>(bytes.size()));
}

void TextWriteAt(int row, int column, std::string_view bytes, std::size_t split) {
  TextHeld unused;
  TextWriteAt(row, column, bytes, split, unused);
}

// The memo of a write asked at (row, column) in the current colour, made with the cursor where
// the write starts: it finds its cells in the cursor's row and leaves the cursor at `end` there.
static TextHeld MemoOf(int row, int column, int end) {
  return TextHeld{
      true, row, column, text.colour, text.row - 1, end, internal::rowKeyChanges[text.row - 1]};
}

// TextWriteAt when its memo does not tell that the cells hold the bytes: they are looked at, and
// the memo is made again when they do hold them. Out of line, so that the call that trusts its
// memo saves no registers.
[[gnu::noinline]] static void WriteAtLooking(int row, int column, std::string_view bytes,
                                             std::size_t split, TextHeld& memo) {
  TextLocate(row, column);
  const std::size_t firstSize = std::min(split, bytes.size());
  if (!internal::pixelsKept || !AllCellsHold(bytes)) {
    WriteInTwo(bytes.substr(0, firstSize), bytes.substr(firstSize));
    return;
  }
  // Both parts land on cells that hold them (the whole text fits the row, so only an empty rest
  // can follow a wrap): one look at the cells serves both writes, which still charge apart.
  const std::size_t restSize = bytes.size() - firstSize;
  const int end = text.column + static_cast<int>(bytes.size());
  if (end <= kTextColumns) {
    // Read now, right after the look: whatever changes a key of the row from here on moves it.
    memo = MemoOf(row, column, end);
  }
  if (!pacing::framesPaced && end <= kTextColumns) {
    // The common case: no frame can fall due and the cursor stays in its row, so nothing comes
    // between the two charges, and the compiler joins their counting.
    text.column = end;
    pacing::ChargeKeptDrawing(pacing::Work::kText, static_cast<int64_t>(firstSize));
    pacing::ChargeKeptDrawing(pacing::Work::kText, static_cast<int64_t>(restSize));
    return;
  }
  MoveOverHeldCells(firstSize);
  pacing::ChargeDrawing(pacing::Work::kText, static_cast<int64_t>(firstSize));
  MoveOverHeldCells(restSize);
  pacing::ChargeDrawing(pacing::Work::kText, static_cast<int64_t>(restSize));
}

// Whether a write asked at (row, column) can trust its memo: the cells were found holding its
// bytes there in the current colour and no key of their row has changed since, and no frame can
// fall due during its charges.
[[gnu::always_inline]] static inline bool MemoHolds(const TextHeld& memo, int row, int column) {
  return memo.known && memo.row == row && memo.column == column && memo.colour == text.colour &&
         internal::pixelsKept && !pacing::framesPaced &&
         internal::rowKeyChanges[memo.cellRow] == memo.rowKeyChanges;
}

void TextWriteAt(int row, int column, std::string_view bytes, std::size_t split, TextHeld& memo) {
  // The cursor goes where it went when the cells were found holding the bytes, and the two
  // charges are made as the look would make them.
  if (MemoHolds(memo, row, column)) {
    const std::size_t firstSize = std::min(split, bytes.size());
    text.row = memo.cellRow + 1;
    text.column = memo.endColumn;
    pacing::ChargeKeptDrawing(pacing::Work::kText, static_cast<int64_t>(firstSize));
    pacing::ChargeKeptDrawing(pacing::Work::kText, static_cast<int64_t>(bytes.size() - firstSize));
    return;
  }
  WriteAtLooking(row, column, bytes, split, memo);
}

// TextWrite when its memo does not tell that the cells hold the bytes. The memo is made before
// the write, for a write that stays in its row: painting any cell that does not hold its byte
// moves the row's count, and leaves the memo stale.
[[gnu::noinline]] static void WriteMakingMemo(std::string_view bytes, TextHeld& memo) {
  const int end = text.column + static_cast<int>(bytes.size());
  if (internal::pixelsKept && end <= kTextColumns) {
    memo = MemoOf(text.row, text.column, end);
  }
  TextWrite(bytes);
}

void TextWrite(std::string_view bytes, TextHeld& memo) {
  // A write over held cells moves the cursor and makes its one charge.
  if (MemoHolds(memo, text.row, text.column)) {
    text.column = memo.endColumn;
    pacing::ChargeKeptDrawing(pacing::Work::kText, static_cast<int64_t>(bytes.size()));
    return;
  }
  WriteMakingMemo(bytes, memo);
}

void TextLineEnd() {
  NextRow();
}

}  // namespace platform
