// The colours the viewer's screen gives the attributes a picture does not set itself, for
// previews and extracted pictures: attribute 0 black, 6 to 15 as the start-up palette fills
// them (11 shows as green, like 10, once the start-up is done).
#pragma once

#include <array>
#include <cstdint>

#include "viewer/core/state.h"

namespace zemkit {

using Rgb8 = std::array<uint8_t, 3>;

// 6-bit to 8-bit so that shifting back right by 2 gives the value again.
inline uint8_t Expand6(int v) {
  v = v < 0 ? 0 : (v > 63 ? 63 : v);
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}

inline Rgb8 RgbFromTriple(const zem::ColourTriple& t) {
  return {Expand6(t.c1), Expand6(t.c3), Expand6(t.c2)};
}

// 16 colours: 0 black, 1..5 from the picture's triples, 6..15 the screen's fixed colours.
std::array<Rgb8, 16> ScreenColours(const std::array<zem::ColourTriple, 5>& pictureColours);

}  // namespace zemkit
