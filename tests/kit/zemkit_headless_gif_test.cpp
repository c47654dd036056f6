// zem-headless --gif: the animation holds what the frames showed, rectangle by rectangle, timed
// by the pacing clock; ImageMagick's convert -coalesce rebuilds the presented frames from it.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/headless/headless.h"
#include "tests/support/fixtures.h"
#include "tools/headless/gif_recorder.h"
#include "tools/headless/headless_runner.h"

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
  // 10 s of frames at 60 a second, each one pixel more, starting at 3.25 s on the clock (rounded
  // on its own, each delay of this pace was short by a sixth of a hundredth on average).
  const double origin = 3.25;
  std::vector<double> times;
  for (int j = 0; j / 60.0 <= 10; ++j) {
    screen[j] = 1;
    times.push_back(j / 60.0);
    AddGifFrame(*gif, screen.data(), palette, origin + j / 60.0);
  }
  ASSERT_TRUE(FinishGif(*gif, 2.0, error)) << error;

  const std::vector<Shown> frames = Decode(dir.File("run.gif"));
  ASSERT_GT(frames.size(), 400u);  // at least 40 of the 60 frames a second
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

// A hash of the RGB a frame shows, three bytes a pixel, as convert writes it.
uint64_t ShownHash(const uint8_t* attributes, const int32_t* palette) {
  uint8_t rgb[16][3];
  for (int a = 0; a < 16; ++a) {
    for (int c = 0; c < 3; ++c) {
      const int v = (palette[a] >> (8 * c)) & 63;
      rgb[a][c] = static_cast<uint8_t>((v << 2) | (v >> 4));
    }
  }
  uint64_t hash = 1469598103934665603u;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    const uint8_t* shown = rgb[attributes[i] & 15];
    hash = (hash ^ (shown[0] | shown[1] << 8 | shown[2] << 16)) * 1099511628211u;
  }
  return hash;
}

uint64_t RgbHash(const uint8_t* rgb) {
  uint64_t hash = 1469598103934665603u;
  for (int i = 0; i < kWidth * kHeight; ++i, rgb += 3) {
    hash = (hash ^ (rgb[0] | rgb[1] << 8 | rgb[2] << 16)) * 1099511628211u;
  }
  return hash;
}

TEST(HeadlessGif, WithABattleTheGifStartsWithTheReplayAndCoalescesToThePresentedFrames) {
  zemtest::TempDir dir;
  zemtest::WriteFixtureSet(dir.path());
  HeadlessOptions options;
  options.keys = "P ESC@4";  // the first battle, left after 4 steps
  options.gifPath = dir.File("run.gif");
  options.gifAfterKeys = 1;
  std::vector<uint64_t> browser, replay;  // the frames before and after the P
  std::vector<double> replayTimes;
  options.onFrame = [&](const uint8_t* attributes, const int32_t* palette, double seconds) {
    const bool replaying = platform::headless::KeysDelivered() >= 1;
    (replaying ? replay : browser).push_back(ShownHash(attributes, palette));
    if (replaying) replayTimes.push_back(seconds);
  };
  const HeadlessResult result = RunHeadless(options);
  ASSERT_TRUE(result.error.empty()) << result.error;
  ASSERT_FALSE(browser.empty());
  ASSERT_GT(replay.size(), 10u);

  const std::string command =
      "convert " + dir.File("run.gif") + " -coalesce -depth 8 rgb:" + dir.File("coalesced.rgb");
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(dir.File("coalesced.rgb"), std::ios::binary | std::ios::ate);
  std::vector<uint8_t> bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const std::size_t frameBytes = kWidth * kHeight * 3;
  ASSERT_EQ(bytes.size() % frameBytes, 0u);
  const std::size_t count = bytes.size() / frameBytes;
  EXPECT_EQ(count, Decode(dir.File("run.gif")).size());
  ASSERT_GT(count, 10u);
  // Every rebuilt frame is a presented frame of the replay, in order, the first one first.
  std::size_t match = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const uint64_t frame = RgbHash(bytes.data() + k * frameBytes);
    if (k == 0) {
      EXPECT_NE(frame, browser.back());
    }
    while (match < replay.size() && replay[match] != frame) ++match;
    ASSERT_LT(match, replay.size()) << "GIF frame " << k << " is no presented frame in order";
    // The first frame of the replay, or a later one of the first two hundredths merged into it.
    if (k == 0) {
      EXPECT_LT(replayTimes[match] - replayTimes.front(), 0.02);
    }
  }
  // The frames after the first store only what changed.
  const std::vector<Shown> stored = Decode(dir.File("run.gif"));
  EXPECT_EQ(stored.front().width * stored.front().height, kWidth * kHeight);
  int partial = 0;
  for (const Shown& s : stored) partial += s.width * s.height < kWidth * kHeight / 2;
  EXPECT_GT(partial, static_cast<int>(stored.size()) / 2);
}

TEST(HeadlessGif, AFileThatCannotBeWrittenIsReported) {
  std::string error;
  EXPECT_FALSE(StartGif("/nonexistent-dir/run.gif", error));
  EXPECT_NE(error.find("/nonexistent-dir/run.gif"), std::string::npos) << error;
}

}  // namespace
}  // namespace runner
