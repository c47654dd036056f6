#include "viewer/presentation/pictures.h"

#include <array>
#include <cstdint>

#include "platform/platform.h"
#include "viewer/core/fatal.h"
#include "viewer/core/file_rule.h"
#include "viewer/presentation/macros.h"

namespace zem {
namespace {

constexpr int kBufferWords = kPictureBlockSize / 2;     // 2665
constexpr int kImageWords = kPicturePaletteOffset / 2;  // 2650: the image may not reach further
constexpr int kPaletteWord = kImageWords;               // first palette word, 0-based
constexpr int kAreaWidth = 105;
constexpr int kAreaHeight = 93;

// Whether the image described by the buffer's header can be put at (x, y): it must hold at
// least one pixel, its rows must end before the palette and it must stay on the screen.
bool ImageFits(int x, int y, const std::array<uint16_t, kBufferWords>& words) {
  const int64_t width = static_cast<int16_t>(words[0]);
  const int64_t height = static_cast<int16_t>(words[1]);
  if (width <= 0 || height <= 0) return false;
  const int64_t rowBytes = 4 * ((width + 7) / 8);
  if (4 + height * rowBytes > kPicturePaletteOffset) return false;
  if (x < 0 || y < 0) return false;
  return x + width <= platform::kScreenWidth && y + height <= platform::kScreenHeight;
}

}  // namespace

void DrawPicture(i16 x, i16 y, i16 picture, i16 frameFlag, i16 setPaletteFlag, i16 computeFlag) {
  platform::FilledBox(x, y, x + kAreaWidth - 1, y + kAreaHeight - 1, 0);

  platform::File file = OpenByRule("RESOURCE.PLN");
  const i32 position = (static_cast<i32>(picture) - 1) * kPictureRecordSize + 1;
  if (position < 1) {
    platform::FileClose(file);
    FatalFailure(platform::Failure::kBadRecordNumber);
  }
  std::array<uint8_t, kPictureBlockSize> block{};
  ReadAt(file, position, block.data(), block.size());
  platform::FileClose(file);

  std::array<uint16_t, kBufferWords> words{};
  for (int i = 0; i < kBufferWords; ++i) {
    words[i] = static_cast<uint16_t>(block[2 * i] | (block[2 * i + 1] << 8));
  }

  i32 colourValue = 0;
  for (int a = 1; a <= 5; ++a) {
    const int w = kPaletteWord + 3 * (a - 1);
    ColourTriple& row = PaletteTable[a];
    row.c1 = static_cast<i16>(words[w]);
    row.c2 = static_cast<i16>(words[w + 1]);
    row.c3 = static_cast<i16>(words[w + 2]);
    if (computeFlag == 1) colourValue = ColourValue(row);
    if (setPaletteFlag == 1) platform::SetPaletteAttribute(a, colourValue);
  }

  if (!ImageFits(x, y, words)) FatalFailure(platform::Failure::kIllegalFunctionCall);
  const platform::Failure put = platform::PutImage(x, y, words.data(), kImageWords);
  if (put != platform::Failure::kNone) FatalFailure(put);

  if (frameFlag != 0) {
    platform::SetPixel(x, y, 15);
    RunDrawingMacro(literals::kPictureFrameInner);
    RunDrawingMacro(literals::kPictureFrameOuter);
  }
}

}  // namespace zem
