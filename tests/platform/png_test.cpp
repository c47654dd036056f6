// Screen PNGs: attributes stored as the pixel values, the palette as its 8-bit colours.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/fixtures.h"

namespace {

namespace headless = platform::headless;

TEST(ShownColourTest, SixBitComponentsSpreadOverEightBits) {
  // Red is in the low byte, green in the next and blue above it. The expected values fit v * 4 + v
  // / 16 in whole numbers: 16 gives 64 + 1 = 65, 55 gives 220 + 3 = 223, and 63 reaches the full
  // 255.
  const struct {
    int32_t value;
    int red, green, blue;
  } cases[] = {
      {0, 0, 0, 0},
      {63 + 256 * 63 + 65536 * 63, 255, 255, 255},
      {1 + 256 * 16 + 65536 * 32, 4, 65, 130},
      {12 + 256 * 55 + 65536 * 12, 48, 223, 48},
      {64 + 256 * 127, 0, 255, 0},  // components are masked to 6 bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const platform::backend::ShownRgb rgb = platform::backend::ShownColour(c.value);
    EXPECT_EQ(rgb.red, c.red);
    EXPECT_EQ(rgb.green, c.green);
    EXPECT_EQ(rgb.blue, c.blue);
  }
}

TEST(PngTest, AScreenshotReadsBackAsTheSameAttributesAndPalette) {
  zemtest::TempDir dir;
  platform::PlatformStartRun();
  for (int a = 0; a < 16; ++a) {
    // Sixteen bars of 40 columns fill the 640, the last from 600 to 639. Since some attributes
    // share a colour, they come back right only if the file stores attributes and not colours.
    platform::FilledBox(40 * a, 0, 40 * a + 39, 479, a);
    // Attributes 1 to 5 share one colour, as the browser leaves them; the rest differ.
    platform::SetPaletteAttribute(a, a >= 1 && a <= 5 ? 0 : a * 4 + 256 * (63 - a) + 65536 * a);
  }
  // One odd pixel in the bar of attribute 0 makes row 7 differ from the others, so rows out of
  // order are noticed.
  platform::SetPixel(3, 7, 11);
  std::string error;
  ASSERT_TRUE(headless::WriteScreenPng("screen.png", &error)) << error;
  headless::IndexedImage image;
  ASSERT_TRUE(headless::ReadPng("screen.png", image, &error)) << error;
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 480);
  EXPECT_EQ(image.attributes,
            std::vector<uint8_t>(platform::Framebuffer(), platform::Framebuffer() + 640 * 480));
  // The palette must survive the trip through 8-bit colours without loss: a component of 57 is
  // shown as 231, and 231 / 4 gives 57 again.
  for (int a = 0; a < 16; ++a) EXPECT_EQ(image.palette[a], platform::PaletteAttribute(a)) << a;
}

TEST(PngTest, FilesThatAreNotIndexedPngsAreRefused) {
  zemtest::TempDir dir;
  std::ofstream("text.png") << "not a picture";
  headless::IndexedImage image;
  std::string error;
  EXPECT_FALSE(headless::ReadPng("text.png", image, &error));
  // The message has to name the file that was refused.
  EXPECT_NE(error.find("text.png"), std::string::npos);
  EXPECT_FALSE(headless::ReadPng("missing.png", image, &error));
  EXPECT_FALSE(headless::WritePng("no/such/dir/x.png", platform::Framebuffer(),
                                  image.palette.data(), 640, 480, &error));
}

}  // namespace
