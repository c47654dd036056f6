/*
 * Turns an outline or BDF font into the viewer's glyph file. Either reader fills the same
 * GlyphBitmaps according to the code map, PlaceGlyphs arranges them in the cells, and the encoded
 * rows are written. Writing comes last, so a font that cannot be read or placed leaves an existing
 * output file untouched.
 */
#include <fstream>

#include "kit/font_writer.h"
#include "tools/zemkit/commands.h"
#include "tools/zemkit/file_bytes.h"
#include "tools/zemkit/font_bdf.h"
#include "tools/zemkit/font_freetype.h"
#include "tools/zemkit/kit_error.h"

namespace zemkit {
namespace {

constexpr const char* kUsage = "zemkit font FONT -o TECH.MOF [--size PX] [--char CODE=U+HHHH]...";

constexpr const char* kHelp =
    "usage: zemkit font FONT -o TECH.MOF [--size PX] [--char CODE=U+HHHH]...\n"
    "\n"
    "Writes the viewer's glyph font (96 glyphs of 16x16 for codes 33..128) from a TrueType or\n"
    "OpenType font, rendered monochrome by FreeType at PX pixels, or from a BDF font (a file\n"
    "that starts with STARTFONT; --size does not apply). Each glyph's leftmost ink is put in\n"
    "column 1 and the font's highest ink in row 2 on a common baseline, so the viewer measures\n"
    "natural proportional widths. Codes 33..126 are their ASCII characters; 127 and 128 are\n"
    "empty unless --char gives them one (e.g. --char 128=U+2022). --char also takes any code's\n"
    "glyph from another character of the font: --char 124=U+2191 --char 126=U+2193 draws the\n"
    "up and down arrows at \"|\" and \"~\", which the browser's key hints show for Up and Down.\n"
    "Without --size, the largest size from 16 down whose glyphs all fit is taken.\n";

// Reads nine bytes, the length of "STARTFONT", so the content decides and not the file's
// extension. A shorter file simply compares unequal.
bool IsBdf(const std::string& path) {
  const kit::Bytes start = ReadFileBytes(path, 9);
  return std::string(start.begin(), start.end()) == "STARTFONT";
}

}  // namespace

int RunFont(Arguments args, std::ostream& out) {
  if (TakeFlag(args, "--help")) {
    out << kHelp;
    return 0;
  }
  const auto output = TakeValue(args, "-o");
  const auto size = TakeInteger(args, "--size");
  CodeMap map = DefaultCodeMap();
  for (const auto& mapping : TakeValues(args, "--char")) ApplyCodeMapping(map, mapping);
  ExpectPositional(args, 1, kUsage);
  if (!output) throw KitError("-o TECH.MOF is missing\nusage: " + std::string(kUsage));
  const std::string& font = args[0];
  GlyphBitmaps glyphs;
  // Stays 0 for a BDF font, which makes the messages below leave the pixel size out.
  int chosen = 0;
  if (IsBdf(font)) {
    if (size) throw KitError("--size applies to outline fonts; " + font + " is a BDF font");
    glyphs = ReadBdfFont(font, map);
  } else if (size) {
    // A size given by the user is used as it stands, with no fallback to a smaller one.
    if (*size < 1 || *size > 64)
      throw KitError("--size " + std::to_string(*size) + " is outside 1..64");
    glyphs = RenderOutlineFont(font, *size, map);
    chosen = *size;
  } else {
    std::string why;
    // Counting down makes the first size that fits the largest. When none does, the loop ends with
    // `chosen` at 3, which the test after it takes as failure.
    for (chosen = 16; chosen >= 4; --chosen) {
      glyphs = RenderOutlineFont(font, chosen, map);
      if (GlyphsFit(glyphs, why)) break;
    }
    if (chosen < 4) throw KitError(font + ": no size fits the 16x16 cells: " + why);
  }
  kit::GlyphRows rows;
  try {
    rows = PlaceGlyphs(glyphs);
  } catch (const KitError& e) {
    throw KitError(font + (chosen ? " at " + std::to_string(chosen) + " pixels" : "") + ": " +
                   e.what());
  }
  WriteBytes(*output, kit::EncodeGlyphFont(rows));
  // Counts the glyphs with at least one inked row, so codes left empty, such as 127 without a
  // --char, are not in the reported number.
  int drawn = 0;
  for (const auto& glyph : rows) {
    for (uint16_t row : glyph) {
      if (row != 0) {
        ++drawn;
        break;
      }
    }
  }
  out << *output << ": " << drawn << " glyphs";
  if (chosen) out << " at " << chosen << " pixels";
  out << "\n";
  return 0;
}

}  // namespace zemkit
