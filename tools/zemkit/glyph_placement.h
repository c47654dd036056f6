// Placing rendered glyph bitmaps into the 16x16 cells of the glyph font so that the viewer's
// metrics pass gives natural proportional widths: every glyph's leftmost ink in column 1
// (bit 0), one common baseline, and the highest ink of the whole font in row 2, so row 1 stays
// empty as headroom.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/font_writer.h"

namespace zemkit {

// One glyph as a renderer gives it: `ink` is width x height, row major, non-zero = ink; the
// bitmap's top row lies `top` rows above the baseline (the row just above the baseline is 1),
// as FreeType's bitmap_top and a BDF's yoff + height say.
struct InkBitmap {
  int width = 0;
  int height = 0;
  int top = 0;
  std::vector<uint8_t> ink;
};

// Glyph g (0 = code 33) of the font; nullopt or an inkless bitmap leaves the glyph empty.
using GlyphBitmaps = std::array<std::optional<InkBitmap>, 96>;

// The placed font, or a KitError naming the first glyph that does not fit (wider than 16
// columns, or reaching below row 16 with the common baseline).
kit::GlyphRows PlaceGlyphs(const GlyphBitmaps& glyphs);

// Whether PlaceGlyphs would succeed; `why` names the glyph that does not fit.
bool GlyphsFit(const GlyphBitmaps& glyphs, std::string& why);

// The code points a font gives codes 33..128: codes 33 to 126 their ASCII characters, 127 and
// 128 none unless a mapping "CODE=U+HHHH" (or "CODE=decimal") says otherwise.
using CodeMap = std::array<int32_t, 96>;  // 0 = no glyph
CodeMap DefaultCodeMap();
// Applies one mapping; a KitError for a malformed one or a code outside 33..128.
void ApplyCodeMapping(CodeMap& map, const std::string& mapping);

}  // namespace zemkit
