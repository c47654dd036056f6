// zem-headless --gif: the animation holds what the frames showed, rectangle by rectangle.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/fixtures.h"
#include "tools/headless/gif_recorder.h"

namespace runner {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Shown {
  int left, top, width, height, delay;
  std::vector<uint8_t> red;  // red of each pixel of the rectangle, from its colour map
};

std::vector<Shown> Decode(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  EXPECT_NE(gif, nullptr);
  if (gif == nullptr) return {};
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  std::vector<Shown> frames;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    Shown s{image.ImageDesc.Left,   image.ImageDesc.Top, image.ImageDesc.Width,
            image.ImageDesc.Height, control.DelayTime,   {}};
    const ColorMapObject* map = image.ImageDesc.ColorMap;
    for (int p = 0; p < s.width * s.height; ++p)
      s.red.push_back(map->Colors[image.RasterBits[p]].Red);
    frames.push_back(s);
  }
  DGifCloseFile(gif, &error);
  return frames;
}

TEST(HeadlessGif, FramesBecomeTheRectanglesThatChangedWithTheirDelays) {
  zemtest::TempDir dir;
  std::string error;
  GifPointer gif = StartGif(dir.File("run.gif"), error);
  ASSERT_TRUE(gif) << error;
  std::vector<uint8_t> screen(kWidth * kHeight, 0);
  int32_t palette[16] = {};
  AddGifFrame(*gif, screen.data(), palette, 0.0);  // the first frame: the whole screen
  AddGifFrame(*gif, screen.data(), palette, 0.2);  // nothing changed: no frame
  for (int y = 50; y < 55; ++y) {
    for (int x = 100; x < 110; ++x) screen[y * kWidth + x] = 12;
  }
  palette[12] = 58;  // red 58
  AddGifFrame(*gif, screen.data(), palette, 0.5);
  screen[300 * kWidth + 300] = 12;
  AddGifFrame(*gif, screen.data(), palette, 0.51);  // within 20 ms: merged into the frame before
  palette[12] = 20;  // the colour changes, so every pixel of 12 changes
  AddGifFrame(*gif, screen.data(), palette, 1.0);
  ASSERT_TRUE(FinishGif(*gif, 2.0, error)) << error;

  const std::vector<Shown> frames = Decode(dir.File("run.gif"));
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].width, kWidth);
  EXPECT_EQ(frames[0].height, kHeight);
  EXPECT_EQ(frames[0].delay, 50);
  for (int k : {1, 2}) {
    EXPECT_EQ(frames[k].left, 100) << k;
    EXPECT_EQ(frames[k].top, 50) << k;
    EXPECT_EQ(frames[k].width, 201) << k;
    EXPECT_EQ(frames[k].height, 251) << k;
  }
  EXPECT_EQ(frames[1].delay, 50);
  EXPECT_EQ(frames[2].delay, 200);
  // 6-bit red widened to 8 bits: 58 -> 235, 20 -> 81; the merged pixel is in the second frame.
  EXPECT_EQ(frames[1].red[0], 235);
  EXPECT_EQ(frames[1].red[250 * 201 + 200], 235);
  EXPECT_EQ(frames[1].red[10], 0);
  EXPECT_EQ(frames[2].red[0], 81);
}

TEST(HeadlessGif, TheDelaysUpToEveryFrameStayWithinAHundredthOfTheClock) {
  zemtest::TempDir dir;
  std::string error;
  GifPointer gif = StartGif(dir.File("run.gif"), error);
  ASSERT_TRUE(gif) << error;
  std::vector<uint8_t> screen(kWidth * kHeight, 0);
  int32_t palette[16] = {};
  palette[1] = 63;
  // 19.1 s of frames at 60 a second, each one pixel more, starting at 3.25 s on the clock.
  const double origin = 3.25;
  std::vector<double> times;
  for (int j = 0; j / 60.0 <= 19.1; ++j) {
    screen[j] = 1;
    times.push_back(j / 60.0);
    AddGifFrame(*gif, screen.data(), palette, origin + j / 60.0);
  }
  ASSERT_TRUE(FinishGif(*gif, 2.0, error)) << error;

  const std::vector<Shown> frames = Decode(dir.File("run.gif"));
  ASSERT_GT(frames.size(), 700u);  // at least 40 of the 60 frames a second
  int shown = 0;  // hundredths of a second from the first frame to the start of this one
  std::size_t match = 0;
  for (std::size_t k = 0; k < frames.size(); ++k) {
    while (match < times.size() && times[match] * 100 < shown - 1 - 1e-9) ++match;
    ASSERT_LT(match, times.size()) << "GIF frame " << k << " starts after every frame";
    EXPECT_LE(std::abs(times[match] * 100 - shown), 1 + 1e-9)
        << "GIF frame " << k << " starts at " << shown << " hundredths";
    EXPECT_GE(frames[k].delay, 2) << k;
    shown += frames[k].delay;
  }
  EXPECT_EQ(frames.back().delay, 200);  // the hold
  EXPECT_NEAR(shown - 200, times.back() * 100, 1);
}

TEST(HeadlessGif, AFileThatCannotBeWrittenIsReported) {
  std::string error;
  EXPECT_FALSE(StartGif("/nonexistent-dir/run.gif", error));
  EXPECT_NE(error.find("/nonexistent-dir/run.gif"), std::string::npos) << error;
}

}  // namespace
}  // namespace runner
