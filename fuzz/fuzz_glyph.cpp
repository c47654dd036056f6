// The glyph font and DrawText: input = x, y, textColour, textBackgroundStyle,
// textBackgroundColour, textFrameStyle (2 bytes each), the font file's length (2 bytes), the
// font file, then the text.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "viewer/presentation/glyph_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const fuzzsupport::ScratchScope scope;
  if (!fuzzsupport::StartViewer()) return 0;
  fuzzsupport::Reader in(data, size);
  const zem::i16 x = in.Take16();
  const zem::i16 y = in.Take16();
  zem::textColour = in.Take16();
  zem::textBackgroundStyle = in.Take16();
  zem::textBackgroundColour = in.Take16();
  zem::textFrameStyle = in.Take16();
  const auto fontLength = static_cast<uint16_t>(in.Take16());
  fuzzsupport::WriteBytes("FUZZ.MOF", in.TakeBytes(fontLength));
  const std::string_view text = in.Rest();
  try {
    zem::LoadGlyphFont("FUZZ.MOF");
    zem::DrawText(text, x, y);
    zem::i16 width = -1;
    if (!text.empty()) zem::DrawGlyph(x, y, static_cast<uint8_t>(text[0]), width);
  } catch (const platform::headless::RunEnded&) {
  }
  return 0;
}
