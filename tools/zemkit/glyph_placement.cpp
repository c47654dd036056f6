/*
 * Fits rendered glyph bitmaps into 16x16 cells and maintains the table of code points behind the
 * codes. Layout measures the ink of every glyph first, since the shared baseline depends on the
 * highest one, and then checks each against the cell. GlyphsFit returns just that verdict;
 * PlaceGlyphs runs the same Layout and sets bits from its boxes and baseline, so the two agree on
 * what fits.
 */
#include "tools/zemkit/glyph_placement.h"

#include <algorithm>
#include <climits>

#include "tools/zemkit/kit_error.h"

namespace zemkit {
namespace {

// Bounds are inclusive and start inverted, so a box that met no ink still has minX > maxX and
// counts as empty.
struct InkBox {
  int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
  bool empty() const { return minX > maxX; }
};

InkBox FindInk(const InkBitmap& bitmap) {
  InkBox box;
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      if (bitmap.ink[static_cast<std::size_t>(y) * bitmap.width + x] == 0) continue;
      box.minX = std::min(box.minX, x);
      box.maxX = std::max(box.maxX, x);
      box.minY = std::min(box.minY, y);
      box.maxY = std::max(box.maxY, y);
    }
  }
  return box;
}

std::string GlyphName(int g) {
  const int code = g + 33;
  if (code < 127) return "'" + std::string(1, static_cast<char>(code)) + "'";
  return "code " + std::to_string(code);
}

// The baseline as a 0-based glyph row: rows from it on lie below the baseline.
bool Layout(const GlyphBitmaps& glyphs, std::array<InkBox, 96>& boxes, int& baseline,
            std::string& why) {
  int highest = INT_MIN;  // rows above the baseline of the highest ink
  for (int g = 0; g < 96; ++g) {
    if (!glyphs[g]) continue;
    boxes[g] = FindInk(*glyphs[g]);
    if (boxes[g].empty()) continue;
    highest = std::max(highest, glyphs[g]->top - boxes[g].minY);
  }
  // Puts the highest ink in 0-based row 1: a glyph with top 10 inked from bitmap row 0 gives
  // baseline 11, and 11 - 10 + 0 = 1.
  baseline = highest == INT_MIN ? 1 : 1 + highest;
  for (int g = 0; g < 96; ++g) {
    if (!glyphs[g] || boxes[g].empty()) continue;
    const int columns = boxes[g].maxX - boxes[g].minX + 1;
    if (columns > 16) {
      why = GlyphName(g) + " is " + std::to_string(columns) + " pixels wide; a glyph has 16";
      return false;
    }
    // With baseline 13, a glyph with top 8 inked down to bitmap row 11 ends at 13 - 8 + 11 = 16
    // and is reported as row 17.
    const int lowestRow = baseline - glyphs[g]->top + boxes[g].maxY;  // 0-based
    if (lowestRow > 15) {
      why = GlyphName(g) + " reaches row " + std::to_string(lowestRow + 1) +
            " under the common baseline; a glyph has 16 rows, the first kept empty";
      return false;
    }
  }
  return true;
}

}  // namespace

bool GlyphsFit(const GlyphBitmaps& glyphs, std::string& why) {
  std::array<InkBox, 96> boxes{};
  int baseline = 0;
  return Layout(glyphs, boxes, baseline, why);
}

kit::GlyphRows PlaceGlyphs(const GlyphBitmaps& glyphs) {
  std::array<InkBox, 96> boxes{};
  int baseline = 0;
  std::string why;
  if (!Layout(glyphs, boxes, baseline, why)) throw KitError(why);
  kit::GlyphRows rows{};
  for (int g = 0; g < 96; ++g) {
    if (!glyphs[g] || boxes[g].empty()) continue;
    const InkBitmap& bitmap = *glyphs[g];
    for (int y = boxes[g].minY; y <= boxes[g].maxY; ++y) {
      // Layout has already bounded this row to 1..15 and the shift below to 0..15.
      const int row = baseline - bitmap.top + y;
      for (int x = boxes[g].minX; x <= boxes[g].maxX; ++x) {
        if (bitmap.ink[static_cast<std::size_t>(y) * bitmap.width + x] == 0) continue;
        rows[g][row] |= static_cast<uint16_t>(1u << (x - boxes[g].minX));
      }
    }
  }
  return rows;
}

CodeMap DefaultCodeMap() {
  CodeMap map{};
  for (int code = 33; code <= 126; ++code) map[code - 33] = code;
  return map;
}

void ApplyCodeMapping(CodeMap& map, const std::string& mapping) {
  const auto equals = mapping.find('=');
  // KitError is a runtime_error, so a fail() inside the try passes the logic_error handler, which
  // catches what stoi and stol throw.
  auto fail = [&]() {
    throw KitError("--char " + mapping + ": write CODE=U+HHHH or CODE=DECIMAL, CODE 33..128");
  };
  if (equals == std::string::npos) fail();
  const std::string codeText = mapping.substr(0, equals);
  std::string pointText = mapping.substr(equals + 1);
  int base = 10;
  if (pointText.rfind("U+", 0) == 0 || pointText.rfind("u+", 0) == 0) {
    pointText = pointText.substr(2);
    base = 16;
  }
  try {
    std::size_t used = 0;
    const int code = std::stoi(codeText, &used);
    if (used != codeText.size() || code < 33 || code > 128) fail();
    const long point = std::stol(pointText, &used, base);
    if (used != pointText.size() || point < 0 || point > 0x10FFFF) fail();
    // 127=U+20AC stores 8364 in map[94]; a point of 0 is accepted and means no glyph.
    map[code - 33] = static_cast<int32_t>(point);
  } catch (const std::logic_error&) {
    fail();
  }
}

}  // namespace zemkit
