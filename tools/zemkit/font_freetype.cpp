/*
 * Opens the first face of a font file with FreeType, walks the 96 slots of the code map and
 * unpacks each monochrome glyph into one byte per pixel. The FreeType handles sit in a local
 * guard, so a throw on the way still releases them.
 */
#include "tools/zemkit/font_freetype.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/zemkit/kit_error.h"

namespace zemkit {
namespace {

struct Library {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The face goes first, because FT_Done_FreeType also destroys the faces that belong to it. The
  // null checks cover a start that failed halfway.
  ~Library() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

}  // namespace

GlyphBitmaps RenderOutlineFont(const std::string& path, int pixelSize, const CodeMap& map) {
  Library ft;
  if (FT_Init_FreeType(&ft.library) != 0) throw KitError("FreeType cannot start");
  if (FT_New_Face(ft.library, path.c_str(), 0, &ft.face) != 0) {
    throw KitError(path + ": not a font FreeType can read");
  }
  if (FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    throw KitError(path + ": cannot be rendered at " + std::to_string(pixelSize) + " pixels");
  }
  GlyphBitmaps glyphs;
  for (int g = 0; g < 96; ++g) {
    if (map[g] == 0) continue;
    const FT_UInt index = FT_Get_Char_Index(ft.face, static_cast<FT_ULong>(map[g]));
    // Index 0 is the font's missing-glyph shape, so the slot stays empty instead of showing a box.
    if (index == 0) continue;
    // The auto-hinter keeps a bold face's stems full and even in one-bit rendering; the
    // font's own hints thin them at these sizes.
    if (FT_Load_Glyph(ft.face, index, FT_LOAD_TARGET_MONO | FT_LOAD_FORCE_AUTOHINT) != 0) {
      continue;
    }
    if (FT_Render_Glyph(ft.face->glyph, FT_RENDER_MODE_MONO) != 0) continue;
    const FT_Bitmap& b = ft.face->glyph->bitmap;
    if (b.pixel_mode != FT_PIXEL_MODE_MONO) continue;
    InkBitmap bitmap;
    bitmap.width = static_cast<int>(b.width);
    bitmap.height = static_cast<int>(b.rows);
    bitmap.top = ft.face->glyph->bitmap_top;
    bitmap.ink.assign(static_cast<std::size_t>(bitmap.width) * bitmap.height, 0);
    for (int y = 0; y < bitmap.height; ++y) {
      const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
      for (int x = 0; x < bitmap.width; ++x) {
        // Eight pixels share a byte, leftmost in the highest bit: x = 10 tests byte 1 with mask
        // 0x20.
        if (row[x / 8] & (0x80 >> (x % 8))) {
          bitmap.ink[static_cast<std::size_t>(y) * bitmap.width + x] = 1;
        }
      }
    }
    glyphs[g] = std::move(bitmap);
  }
  return glyphs;
}

}  // namespace zemkit
