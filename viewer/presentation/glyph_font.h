// The viewer's own bitmap font TECH.MOF and its text renderer.
#pragma once

#include <string_view>

#include "viewer/core/state.h"

namespace zem {

void LoadGlyphFont(std::string_view fileName);
// Draws `code` at (x, y) in textColour; width is in/out (12 for a space, the glyph's width for
// codes 33..128, unchanged otherwise).
void DrawGlyph(i16 x, i16 y, int code, i16& width);
void DrawText(std::string_view text, i16 x, i16 y);

}  // namespace zem
