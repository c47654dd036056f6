/*
 * Puts one picture of the archive on the screen. DrawPicture blacks the area, reads the front of
 * the record into a word buffer, copies the palette triples at its tail into PaletteTable and only
 * then tests the image with PictureFits and puts it. A picture that cannot be put ends in
 * FatalFailure, for which PictureCause works out the reason from the same header words.
 */
#include "viewer/presentation/pictures.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "viewer/core/fatal.h"
#include "viewer/core/file_rule.h"
#include "viewer/core/terminal_notes.h"
#include "viewer/presentation/macros.h"

namespace zem {
namespace {

constexpr int kBufferWords = kPictureBlockSize / 2;     // 2665
constexpr int kImageWords = kPicturePaletteOffset / 2;  // 2650: the image may not reach further
constexpr int kPaletteWord = kImageWords;               // first palette word, 0-based
constexpr int kAreaWidth = 105;
constexpr int kAreaHeight = 93;
static_assert(std::endian::native == std::endian::little, "record words are read in place");

}  // namespace

bool PictureFits(int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  // A row takes four times its width in whole bytes: 105 pixels give 4 * 14 = 56 bytes, so 93 rows
  // and the 4-byte header need 5212 of the 5300 bytes. The 64-bit type keeps the product with a
  // large height from overflowing.
  const int64_t rowBytes = 4 * ((static_cast<int64_t>(width) + 7) / 8);
  if (4 + height * rowBytes > kPicturePaletteOffset) return false;
  if (x < 0 || y < 0) return false;
  return x + width <= platform::kScreenWidth && y + height <= platform::kScreenHeight;
}

namespace {

// The terminal's account of a picture that cannot be put: who asked for which number, and what
// the archive of `archiveLength` bytes holds there.
std::string PictureCause(int x, int y, i16 picture, i32 archiveLength,
                         const std::array<uint16_t, kBufferWords>& words) {
  const std::string number = std::to_string(picture);
  if (BattleShown() < 1 && picture < 1) {
    return "player " + std::to_string(PlayerNumber) +
           " has no emblem picture (the launcher writes players 1 to 11)";
  }
  const std::string asking =
      BattleShown() < 1
          ? "the emblem of player " + std::to_string(PlayerNumber) + " is picture " + number
          : "battle " + std::to_string(BattleShown()) + " asks for picture " + number;
  if (picture < 1) {
    return asking + " and RESOURCE.PLN numbers its pictures from 1" + BattleFileHint();
  }
  // Rounded up, so an incomplete last record still counts: 5538 bytes hold 2.
  const int64_t held =
      (static_cast<int64_t>(archiveLength) + kPictureRecordSize - 1) / kPictureRecordSize;
  if (picture > held) {
    return asking + " and RESOURCE.PLN holds " + std::to_string(held) + BattleFileHint();
  }
  // A header word above 32767 turns negative here, as it does for PictureFits, and so falls under
  // the test for an empty size.
  const int width = static_cast<int16_t>(words[0]);
  const int height = static_cast<int16_t>(words[1]);
  std::string cause = asking + ", which RESOURCE.PLN gives as " + std::to_string(width) + " by " +
                      std::to_string(height) + " pixels";
  if (width <= 0 || height <= 0) return cause;
  if (4 + static_cast<int64_t>(height) * 4 * ((width + 7) / 8) > kPicturePaletteOffset) {
    return cause + ", more than a picture record holds";
  }
  return cause + ", too large to stand at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

}  // namespace

void DrawPicture(i16 x, i16 y, i16 picture, i16 frameFlag, i16 setPaletteFlag, i16 computeFlag) {
  platform::FilledBox(x, y, x + kAreaWidth - 1, y + kAreaHeight - 1, 0);

  platform::File file = OpenByRule("RESOURCE.PLN");
  const i32 archiveLength = platform::FileLength(file);
  // Positions count from 1: picture 1 starts at 1 and picture 2 at 5538, while picture 0 gives
  // -5536 and is stopped before the read.
  const i32 position = (static_cast<i32>(picture) - 1) * kPictureRecordSize + 1;
  if (position < 1) {
    platform::FileClose(file);
    FatalFailure(platform::Failure::kBadRecordNumber,
                 PictureCause(x, y, picture, archiveLength, {}));
  }
  // Zeroed, so that a header the read does not fill shows a width of 0, which PictureFits refuses.
  std::array<uint8_t, kPictureBlockSize> block{};
  ReadAt(file, position, block.data(), block.size());
  platform::FileClose(file);

  // The record's words are little-endian, as this machine's are: the block is copied as it
  // stands, in one move rather than word by word.
  std::array<uint16_t, kBufferWords> words;
  static_assert(sizeof(words) == sizeof(block));
  std::memcpy(words.data(), block.data(), sizeof(words));

  i32 colourValue = 0;
  for (int a = 1; a <= 5; ++a) {
    // Row 1 takes words 2650 to 2652 and row 5 words 2662 to 2664, the last of the buffer.
    const int w = kPaletteWord + 3 * (a - 1);
    ColourTriple& row = PaletteTable[a];
    row.c1 = static_cast<i16>(words[w]);
    row.c2 = static_cast<i16>(words[w + 1]);
    row.c3 = static_cast<i16>(words[w + 2]);
    if (computeFlag == 1) colourValue = ColourValue(row);
    if (setPaletteFlag == 1) platform::SetPaletteAttribute(a, colourValue);
  }

  if (!PictureFits(x, y, static_cast<int16_t>(words[0]), static_cast<int16_t>(words[1]))) {
    FatalFailure(platform::Failure::kIllegalFunctionCall,
                 PictureCause(x, y, picture, archiveLength, words));
  }
  const platform::Failure put = platform::PutImage(x, y, words.data(), kImageWords);
  if (put != platform::Failure::kNone) {
    FatalFailure(put, PictureCause(x, y, picture, archiveLength, words));
  }

  if (frameFlag != 0) {
    platform::SetPixel(x, y, 15);
    // The inner frame runs first because it closes on its starting point, from which the outer one
    // moves up 4; the outer one ends elsewhere.
    RunDrawingMacro(literals::kPictureFrameInner);
    RunDrawingMacro(literals::kPictureFrameOuter);
  }
}

}  // namespace zem
