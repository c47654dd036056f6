// The canvas: the frame's attributes through its palette into a 640x480 RGBA picture that the
// page puts into the canvas (which the page scales by a whole factor, pixels kept crisp). Only
// the rectangle that differs from the frame shown before is put, and only its changed pixels are
// converted.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/backend.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_bridge.h"

namespace platform::web {
namespace {

constexpr int kPixels = kScreenWidth * kScreenHeight;

struct Shown {
  std::array<uint8_t, kPixels> attributes{};
  std::array<int32_t, kAttributeCount> palette{};
  bool valid = false;
};
Shown shown;
std::array<uint32_t, kPixels> rgba{};

uint32_t Rgba(int32_t colourValue) {
  const backend::ShownRgb rgb = backend::ShownColour(colourValue);
  return static_cast<uint32_t>(rgb.red) | static_cast<uint32_t>(rgb.green) << 8 |
         static_cast<uint32_t>(rgb.blue) << 16 | 0xFF000000u;
}

// Whether two rows are the same, compared eight pixels at a time: the library's compare goes
// byte by byte here.
bool SameRow(const uint8_t* row, const uint8_t* was) {
  static_assert(kScreenWidth % 8 == 0, "a row of whole words");
  for (int x = 0; x < kScreenWidth; x += 8) {
    uint64_t a, b;
    std::memcpy(&a, row + x, sizeof a);
    std::memcpy(&b, was + x, sizeof b);
    if (a != b) return false;
  }
  return true;
}

}  // namespace

void ScreenReset() {
  shown = Shown{};
}

void ScreenShow(const uint8_t* attributes, const int32_t* palette) {
  const bool paletteChanged =
      !shown.valid || !std::equal(shown.palette.begin(), shown.palette.end(), palette);
  std::array<uint32_t, kAttributeCount> colours;
  for (int a = 0; a < kAttributeCount; ++a) colours[a] = Rgba(palette[a]);
  // Only the pixels that changed are converted: the rest of the rectangle put still holds the
  // picture of the frame before, which is right while the palette stays.
  int top = kScreenHeight, bottom = -1, left = kScreenWidth, right = -1;
  for (int y = 0; y < kScreenHeight; ++y) {
    const uint8_t* row = attributes + y * kScreenWidth;
    uint8_t* was = shown.attributes.data() + y * kScreenWidth;
    if (!paletteChanged && SameRow(row, was)) continue;
    int first = 0, last = kScreenWidth - 1;
    if (!paletteChanged) {
      while (row[first] == was[first]) ++first;
      while (row[last] == was[last]) --last;
    }
    top = std::min(top, y);
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
    std::memcpy(was + first, row + first, static_cast<std::size_t>(last - first + 1));
    uint32_t* out = rgba.data() + y * kScreenWidth;
    for (int x = first; x <= last; ++x) out[x] = colours[row[x] & 15];
  }
  std::copy(palette, palette + kAttributeCount, shown.palette.begin());
  shown.valid = true;
  if (bottom < 0) return;
  zem_web_show(reinterpret_cast<const uint8_t*>(rgba.data()), left, top, right - left + 1,
               bottom - top + 1);
}

}  // namespace platform::web
