#include "viewer/presentation/glyph_font.h"

#include <array>
#include <bit>
#include <cstdint>

#include "platform/platform.h"
#include "viewer/core/file_rule.h"

namespace zem {
namespace {

constexpr int kFontBytes = kGlyphCount * kGlyphRows * 2;  // 3072
constexpr int kSpaceWidth = 12;

// One pass over the rows. topRow keeps following the empty rows until the first non-zero one,
// so it ends on the last empty row above the first set pixel (16 for an empty glyph).
GlyphMetric MeasureGlyph(const std::array<uint16_t, kGlyphRows + 1>& rows) {
  GlyphMetric metric{1, 1, 1};
  bool seenInk = false;
  for (int r = 1; r <= kGlyphRows; ++r) {
    // The rightmost column set in the row is its highest bit (column j is bit j - 1).
    const int rightmost = std::bit_width(rows[r]);
    if (rightmost > metric.width) metric.width = static_cast<i16>(rightmost);
    if (rows[r] != 0) {
      metric.bottomRow = static_cast<i16>(r);
      seenInk = true;
    }
    if (!seenInk) metric.topRow = static_cast<i16>(r);
  }
  return metric;
}

// The glyph drawing itself, on plain ints so that a long string's pen cannot wrap.
void DrawGlyphAt(int x, int y, int code, i16& width) {
  if (code == 32) {
    width = kSpaceWidth;
    return;
  }
  if (code < 33 || code > 128) return;
  const int g = code - 32;
  const GlyphMetric& metric = GlyphMetrics[g];
  width = metric.width;
  const int colour = textColour;
  // The glyph's columns 1 to width, as bits 0 to width - 1 of a row.
  const unsigned columns = (1U << metric.width) - 1U;
  for (int r = metric.topRow; r <= metric.bottomRow; ++r) {
    // Only the set bits are visited, leftmost column first: the lowest set bit is the next
    // pixel, and clearing it leaves the ones to its right.
    for (unsigned bits = glyphRows[g][r] & columns; bits != 0; bits &= bits - 1U) {
      platform::SetPixel(x + 1 + std::countr_zero(bits), y + r, colour);
    }
  }
}

// A bevel: top and left edges lit, bottom and right edges dark.
void DrawBevel(int left, int top, int right, int bottom, int topColour, int leftColour) {
  platform::Line(left, top, right, top, topColour);
  platform::Line(left, top, left, bottom, leftColour);
  platform::Line(left, bottom, right, bottom, 0);
  platform::Line(right, top, right, bottom, 0);
}

}  // namespace

void LoadGlyphFont(std::string_view fileName) {
  for (int k = 1; k <= 16; ++k) bitMasks[k] = static_cast<i32>(1) << (k - 1);

  platform::File file = OpenByRule(fileName);
  std::array<uint8_t, kFontBytes> bytes{};
  ReadAt(file, 1, bytes.data(), bytes.size());
  platform::FileClose(file);

  std::size_t offset = 0;
  for (int g = 1; g <= kGlyphCount; ++g) {
    for (int r = 1; r <= kGlyphRows; ++r) {
      glyphRows[g][r] = static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
      offset += 2;
    }
  }
  for (int g = 1; g <= kGlyphCount; ++g) GlyphMetrics[g] = MeasureGlyph(glyphRows[g]);
}

void DrawGlyph(i16 x, i16 y, int code, i16& width) {
  DrawGlyphAt(x, y, code, width);
}

void DrawText(std::string_view text, i16 x, i16 y) {
  if (text.empty()) return;

  // The measure leaves out code 128, although its glyph is drawn and advances the pen.
  int64_t rightEdge = x;
  for (char ch : text) {
    const int code = static_cast<uint8_t>(ch);
    if (code == 32) {
      rightEdge += 13;
    } else if (code >= 33 && code <= 127) {
      rightEdge += GlyphMetrics[code - 32].width + 1;
    }
  }
  if (text.size() == 1) rightEdge = x + 16;
  // Nothing of a string reaching that far could be seen; keep the corners in range.
  const int right = static_cast<int>(rightEdge > 1 << 20 ? 1 << 20 : rightEdge);

  if (textBackgroundStyle == 1) {
    platform::FilledBox(x, y, right, y + 15, textBackgroundColour);
  } else if (textBackgroundStyle == 2) {
    platform::FilledBox(x - 6, y - 7, right + 5, y + 19, textBackgroundColour);
  }

  int64_t pen = x;
  for (char ch : text) {
    if (pen > 1 << 20) break;  // past anything the screen could show
    i16 w = 0;
    DrawGlyphAt(static_cast<int>(pen), y, static_cast<uint8_t>(ch), w);
    pen += w + 1;
  }

  if (textFrameStyle == 1) {
    DrawBevel(x - 2, y - 1, right + 2, y + 17, 15, 7);
  } else if (textFrameStyle == 2) {
    DrawBevel(x - 4, y - 5, right + 4, y + 19, 15, 7);
    DrawBevel(x - 5, y - 6, right + 5, y + 20, 7, 7);
    if (textBackgroundStyle == 1) {
      platform::Box(x - 6, y - 7, right + 6, y + 21, textBackgroundColour);
    }
  }
}

}  // namespace zem
