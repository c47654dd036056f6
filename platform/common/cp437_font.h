// The built-in 8x16 character set of the text cells (generated table in cp437_font.cpp).
#pragma once

#include <cstdint>

namespace platform::internal {

// Glyph rows of each byte code, top row first; the most significant bit is the leftmost pixel.
extern const uint8_t kCp437Font[256][16];

}  // namespace platform::internal
