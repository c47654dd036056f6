// The kit's BDF font reader, and the placing of what it read into the glyph font: a font it
// accepts is placed, or refused with a message, never read out of range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/font_writer.h"
#include "tools/zemkit/font_bdf.h"
#include "tools/zemkit/glyph_placement.h"
#include "tools/zemkit/kit_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const zemkit::GlyphBitmaps glyphs =
        zemkit::ParseBdfFont(text, "fuzz.bdf", zemkit::DefaultCodeMap());
    std::string why;
    if (zemkit::GlyphsFit(glyphs, why)) kit::EncodeGlyphFont(zemkit::PlaceGlyphs(glyphs));
  } catch (const zemkit::KitError&) {
  }
  return 0;
}
