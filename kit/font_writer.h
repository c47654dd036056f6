// TECH.MOF: 96 glyphs x 16 rows of 16-bit little-endian words, bit 0 the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "kit/bytes.h"

namespace kit {

// glyphs[g][r]: glyph g (0 = code 33) row r (0 = top).
using GlyphRows = std::array<std::array<uint16_t, 16>, 96>;

Bytes EncodeGlyphFont(const GlyphRows& glyphs);
void WriteGlyphFont(const std::string& path, const GlyphRows& glyphs);

}  // namespace kit
