/*
 * Flattens the glyphs row by row into 96 x 16 x 2 = 3072 bytes, without header or separators.
 */
#include "kit/font_writer.h"

namespace kit {

Bytes EncodeGlyphFont(const GlyphRows& glyphs) {
  Bytes out;
  out.reserve(3072);
  for (const auto& glyph : glyphs) {
    for (uint16_t row : glyph) Put16(out, row);
  }
  return out;
}

void WriteGlyphFont(const std::string& path, const GlyphRows& glyphs) {
  WriteFileBytes(path, EncodeGlyphFont(glyphs));
}

}  // namespace kit
