// The frame and tone fingerprints that the headless runner and the web page both write.
#include "platform/common/frame_log.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/fixtures.h"
#include "tools/headless/headless_runner.h"

namespace {

// Checks that the frame hash reacts to a single changed pixel or palette entry, that log lines
// keep a fixed text layout, and that a headless run writes such lines to its files. The first two
// tests call the hash and line functions directly on an all-zero frame. The third runs a key
// script through RunHeadless, then compares the files with the result it returned.
constexpr int kPixels = platform::kScreenWidth * platform::kScreenHeight;

TEST(FrameLogTest, AnyPixelOrColourChangesTheHash) {
  std::vector<uint8_t> frame(kPixels, 0);
  std::array<int32_t, 16> palette{};
  const uint64_t blank = platform::FrameHash(frame.data(), palette.data());
  // An index of -1 leaves that part alone, so each case differs from the blank frame in one place.
  struct Change {
    int pixel;
    int attribute;
    int paletteEntry;
  };
  // First and last pixel, one in the middle, and a palette entry that no pixel shows.
  const Change changes[] = {{0, 1, -1}, {kPixels - 1, 15, -1}, {320 * 240 + 7, 8, -1}, {-1, 0, 15}};
  for (const Change& c : changes) {
    std::vector<uint8_t> changed = frame;
    std::array<int32_t, 16> colours = palette;
    if (c.pixel >= 0) changed[c.pixel] = static_cast<uint8_t>(c.attribute);
    if (c.paletteEntry >= 0) colours[c.paletteEntry] = 1;
    EXPECT_NE(platform::FrameHash(changed.data(), colours.data()), blank)
        << "pixel " << c.pixel << ", palette entry " << c.paletteEntry;
  }
  // Two pixels swapped between neighbouring words.
  std::vector<uint8_t> a = frame, b = frame;
  // Index 7 ends the first eight-byte word and 8 begins the second; a plain sum of the pixels
  // would be equal for both.
  a[7] = 3;
  b[8] = 3;
  EXPECT_NE(platform::FrameHash(a.data(), palette.data()),
            platform::FrameHash(b.data(), palette.data()));
}

TEST(FrameLogTest, LinesHoldTheHashTheClockAndTheStep) {
  std::vector<uint8_t> frame(kPixels, 0);
  std::array<int32_t, 16> palette{};
  const std::string line = platform::FrameLogLine(frame.data(), palette.data(), 1.5, 142);
  // 16 characters of hash, a space, 8 for "1.500000" and 4 for " 142"; substr(16) below would
  // throw on a line shorter than 16.
  ASSERT_EQ(line.size(), 16u + 1u + 8u + 4u) << line;
  EXPECT_EQ(line.substr(16), " 1.500000 142");
  EXPECT_EQ(platform::ToneLogLine(1760, 6, 0.25), "1760 6 0.250000");
  EXPECT_EQ(platform::ToneLogLine(0, 1, 2.0), "0 1 2.000000");
}

TEST(FrameLogTest, TheRunnerLogsEveryFrameAndTone) {
  zemtest::TempDir dir;
  zemtest::WriteFixtureSet(dir.path());
  runner::HeadlessOptions options;
  options.keys = "P SPACE ESC";
  options.frameLogPath = dir.path() + "/frames.log";
  options.toneLogPath = dir.path() + "/tones.log";
  const runner::HeadlessResult result = runner::RunHeadless(options);
  ASSERT_TRUE(result.error.empty()) << result.error;
  const auto lines = [](const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
  };
  const auto frames = lines(options.frameLogPath);
  const auto tones = lines(options.toneLogPath);
  EXPECT_EQ(static_cast<int64_t>(frames.size()), result.framesPresented);
  // Without a tone the loop below would compare nothing and still pass.
  ASSERT_FALSE(tones.empty());
  // Must stop on a mismatch, since the loop indexes result.tones by the file's line count.
  ASSERT_EQ(tones.size(), result.tones.size());
  for (std::size_t i = 0; i < tones.size(); ++i) {
    const auto& t = result.tones[i];
    EXPECT_EQ(tones[i], platform::ToneLogLine(t.frequencyHz, t.periods, t.startSeconds));
  }
}

}  // namespace
