// Glyph bitmaps from a BDF (bitmap distribution format) font, read as text.
#pragma once

#include <string>
#include <string_view>

#include "tools/zemkit/glyph_placement.h"

namespace zemkit {

// Each character's ENCODING is taken as its code point. A malformed font is a KitError naming
// `source` and the line.
GlyphBitmaps ParseBdfFont(std::string_view text, const std::string& source, const CodeMap& map);
GlyphBitmaps ReadBdfFont(const std::string& path, const CodeMap& map);

}  // namespace zemkit
