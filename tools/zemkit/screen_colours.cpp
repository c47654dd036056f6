#include "tools/zemkit/screen_colours.h"

namespace zemkit {

std::array<Rgb8, 16> ScreenColours(const std::array<zem::ColourTriple, 5>& pictureColours) {
  // Attributes 6..15 as (red, blue, green) triples, the order the viewer's tables use.
  static constexpr zem::ColourTriple kFixed[10] = {
      {37, 3, 18},  {42, 42, 42}, {20, 22, 19}, {0, 62, 0},  {12, 12, 55},
      {12, 12, 55}, {58, 0, 0},   {11, 11, 11}, {60, 0, 59}, {57, 57, 57},
  };
  std::array<Rgb8, 16> colours{};
  for (int a = 1; a <= 5; ++a) colours[a] = RgbFromTriple(pictureColours[a - 1]);
  for (int a = 6; a <= 15; ++a) colours[a] = RgbFromTriple(kFixed[a - 6]);
  return colours;
}

}  // namespace zemkit
