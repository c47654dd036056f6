// Putting an image in the planar layout, with records made by the kit's picture writer.
#include <gtest/gtest.h>

#include <vector>

#include "kit/picture_writer.h"
#include "platform/platform.h"

namespace {

// The record's first 5330 bytes as little-endian words, as the viewer hands them over.
std::vector<uint16_t> RecordWords(const kit::Picture& picture) {
  const kit::Bytes record = kit::EncodePictureRecord(picture);
  // 2665 words take 5330 bytes, so the record must hold at least that many, as nothing here checks
  // its size. The low byte comes first: bytes 13 and 0 give the word 13.
  std::vector<uint16_t> words(2665);
  for (std::size_t i = 0; i < words.size(); ++i) {
    words[i] = static_cast<uint16_t>(record[2 * i] | (record[2 * i + 1] << 8));
  }
  return words;
}

// Pixels are stored row by row, each row starting 3 attributes further on. At width 13, row 0
// holds 0 to 12 and row 1 holds 3 to 15, so two rows already show all sixteen.
kit::Picture EveryAttribute(int width, int height) {
  kit::Picture picture{width, height, {}, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      picture.pixels.push_back(static_cast<uint8_t>((x + 3 * y) % 16));
  }
  return picture;
}

class PutImageTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::PlatformStartRun(); }
};

TEST_F(PutImageTest, PutsEveryPixelIncludingColourZero) {
  // 13 columns: the last byte of each plane row holds 5 pixels and 3 ignored bits.
  const kit::Picture picture = EveryAttribute(13, 7);
  std::vector<uint16_t> words = RecordWords(picture);
  // The box reaches beyond the image on each side and is not 0, so both a stray write outside the
  // image and a pixel of colour 0 left undrawn show up.
  platform::FilledBox(90, 40, 130, 70, 7);
  ASSERT_EQ(platform::PutImage(100, 50, words.data(), words.size()), platform::Failure::kNone);
  for (int y = 40; y <= 70; ++y) {
    for (int x = 90; x <= 130; ++x) {
      const bool inside = x >= 100 && x < 113 && y >= 50 && y < 57;
      // For the point (102, 52) the index is 2 * 13 + 2 = 28, and the pattern gives (2 + 3 * 2) %
      // 16 = 8 there.
      const int expected = inside ? picture.pixels[(y - 50) * 13 + (x - 100)] : 7;
      ASSERT_EQ(platform::GetPixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(PutImageTest, ImagesThatDoNotFitAreRefusedAndLeaveTheScreenAlone) {
  const std::vector<uint16_t> words = RecordWords(EveryAttribute(16, 10));
  struct Case {
    const char* what;
    int x, y;
    uint16_t width, height;
    std::size_t wordCount;
    platform::Failure expected;
  };
  const std::size_t rows = 2 + 10 * 4;  // header and ten rows of four 2-byte plane rows
  // The first case fits exactly, as 624 + 16 = 640 and 470 + 10 = 480, and the next two go one
  // pixel further. The width 0x8010 is negative as a signed 16-bit number, -32752.
  const Case cases[] = {
      {"fits at the right and bottom edges", 624, 470, 16, 10, rows, platform::Failure::kNone},
      {"one past the right edge", 625, 0, 16, 10, rows, platform::Failure::kIllegalFunctionCall},
      {"one past the bottom", 0, 471, 16, 10, rows, platform::Failure::kIllegalFunctionCall},
      {"left of the screen", -1, 0, 16, 10, rows, platform::Failure::kIllegalFunctionCall},
      {"above the screen", 0, -1, 16, 10, rows, platform::Failure::kIllegalFunctionCall},
      {"width 0", 0, 0, 0, 10, rows, platform::Failure::kIllegalFunctionCall},
      {"height 0", 0, 0, 16, 0, rows, platform::Failure::kIllegalFunctionCall},
      {"negative width", 0, 0, 0x8010, 10, rows, platform::Failure::kIllegalFunctionCall},
      {"rows run past the words", 0, 0, 16, 10, rows - 1, platform::Failure::kIllegalFunctionCall},
      {"no header", 0, 0, 16, 10, 1, platform::Failure::kIllegalFunctionCall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ScreenClear(0);
    // Each case gets its own copy, since the header is overwritten. The copy holds all 42 words
    // whatever wordCount says, so the short counts test the check and not a short buffer.
    std::vector<uint16_t> image(words.begin(), words.begin() + static_cast<long>(rows));
    image[0] = c.width;
    image[1] = c.height;
    EXPECT_EQ(platform::PutImage(c.x, c.y, image.data(), c.wordCount), c.expected);
    int changed = 0;
    for (int y = 0; y < platform::kScreenHeight; ++y) {
      for (int x = 0; x < platform::kScreenWidth; ++x) changed += platform::GetPixel(x, y) != 0;
    }
    // A refused image must change no pixel at all, so one that was drawn in part before the
    // refusal fails here too.
    EXPECT_EQ(changed > 0, c.expected == platform::Failure::kNone);
  }
}

}  // namespace
