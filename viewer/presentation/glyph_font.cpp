// Placeholder bodies: replaced by the real operations.
#include "viewer/presentation/glyph_font.h"

namespace zem {

void LoadGlyphFont(std::string_view) {}
void DrawGlyph(i16, i16, int, i16&) {}
void DrawText(std::string_view, i16, i16) {}

}  // namespace zem
