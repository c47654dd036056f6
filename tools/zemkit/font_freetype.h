// Glyph bitmaps from a TrueType or OpenType font, rendered monochrome by FreeType.
#pragma once

#include <string>

#include "tools/zemkit/glyph_placement.h"

namespace zemkit {

// Renders the mapped code points at `pixelSize` (the font's em in pixels). A KitError names
// the font file when FreeType cannot open it or the size. Characters the font lacks stay empty.
GlyphBitmaps RenderOutlineFont(const std::string& path, int pixelSize, const CodeMap& map);

}  // namespace zemkit
