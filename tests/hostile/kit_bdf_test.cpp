// BDF fonts whose characters' boxes and bitmaps disagree: refused with the line, never read
// out of range when the glyphs are placed (found by fuzzing).
#include <gtest/gtest.h>

#include <string>

#include "tools/zemkit/font_bdf.h"
#include "tools/zemkit/glyph_placement.h"
#include "tools/zemkit/kit_error.h"

namespace zemkit {
namespace {

struct BdfCase {
  const char* what;
  std::string character;  // the lines of one character, code 65
  std::string error;      // empty: read and placed
};

TEST(HostileKitBdf, BoxAndBitmapMustAgree) {
  const BdfCase cases[] = {
      {"a box after the bitmap", "BBX 2 2 0 0\nBITMAP\nC0\nC0\nBBX 16 16 0 0\n",
       "f.bdf:8: BBX after BITMAP"},
      {"a box and no bitmap", "BBX 4 4 0 0\n", "f.bdf:5: the character of line 2 has no BITMAP"},
      {"a bitmap of the box's size", "BBX 2 2 0 0\nBITMAP\nC0\n40\n", ""},
      {"an empty box and an empty bitmap", "BBX 0 0 0 0\nBITMAP\n", ""},
  };
  for (const BdfCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string font =
        "STARTFONT 2.1\nSTARTCHAR A\nENCODING 65\n" + c.character + "ENDCHAR\nENDFONT\n";
    try {
      const GlyphBitmaps glyphs = ParseBdfFont(font, "f.bdf", DefaultCodeMap());
      PlaceGlyphs(glyphs);
      EXPECT_EQ(c.error, "");
    } catch (const KitError& e) {
      EXPECT_EQ(e.what(), c.error);
    }
  }
}

}  // namespace
}  // namespace zemkit
