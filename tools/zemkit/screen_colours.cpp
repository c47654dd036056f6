#include "tools/zemkit/screen_colours.h"

#include "viewer/core/built_in_palette.h"

namespace zemkit {

std::array<Rgb8, 16> ScreenColours(const std::array<zem::ColourTriple, 5>& pictureColours) {
  // Attributes 6..15 as the start-up sets them: the built-in table, with attribute 11 showing
  // row 10's green.
  std::array<Rgb8, 16> colours{};
  for (int a = 1; a <= 5; ++a) colours[a] = RgbFromTriple(pictureColours[a - 1]);
  for (int a = 6; a <= 15; ++a) colours[a] = RgbFromTriple(zem::kBuiltInPalette[a == 11 ? 10 : a]);
  return colours;
}

}  // namespace zemkit
