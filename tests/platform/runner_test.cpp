// The headless runner's own work: the launcher's files, screenshots, frames, the tone log, and
// runs repeated in one process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "kit/bytes.h"
#include "kit/handoff_writer.h"
#include "platform/headless/headless.h"
#include "tests/support/fixtures.h"
#include "tools/headless/headless_runner.h"

namespace {

namespace fs = std::filesystem;
namespace headless = platform::headless;

// The directory iterator gives entries in no set order, so the names are sorted before a test
// compares them. A directory that does not exist makes the iterator throw, which fails the test.
std::vector<std::string> SortedNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The check is an EXPECT because ASSERT cannot be used in a function that returns a value. After a
// failed read the test goes on with whatever the image then holds.
headless::IndexedImage ReadImage(const std::string& path) {
  headless::IndexedImage image;
  std::string error;
  EXPECT_TRUE(headless::ReadPng(path, image, &error)) << error;
  return image;
}

TEST(HeadlessRunner, WritesTheLauncherFilesForAPlayer) {
  zemtest::TempDir dir;
  zemtest::FixtureSet set;
  set.dataDir = "game";
  zemtest::WriteFixtureSet(dir.path(), set);
  // Both files are removed first, so what is read back below can only have come from the run.
  fs::remove("PATH.DAT");
  fs::remove("game/ZEMINIT.TMP");
  runner::HeadlessOptions options;
  options.keys = "ESC";
  options.player = 3;
  options.dataDir = "game";
  const runner::HeadlessResult result = runner::RunHeadless(options);
  // The runner adds the closing slash itself: "game" goes in and "game/" is written, with no line
  // end after it.
  EXPECT_EQ(zemtest::ReadFileBytes("PATH.DAT"), (kit::Bytes{'g', 'a', 'm', 'e', '/'}));
  EXPECT_EQ(zemtest::ReadFileBytes("game/ZEMINIT.TMP"), kit::EncodeHandoff(3));
  EXPECT_EQ(result.keysDelivered, 1);  // the marker was right: the browser took the key
  EXPECT_TRUE(result.handedOff);

  // Without a data directory PATH.DAT is empty and the hand-off file lies beside it.
  options.dataDir.reset();
  // The result is dropped because this second run is judged by its two files alone.
  runner::RunHeadless(options);
  EXPECT_TRUE(zemtest::ReadFileBytes("PATH.DAT").empty());
  EXPECT_EQ(zemtest::ReadFileBytes("ZEMINIT.TMP"), kit::EncodeHandoff(3));
}

TEST(HeadlessRunner, TakesAScreenshotAtEveryKeyWaitAndAtTheEnd) {
  zemtest::TempDir dir;
  zemtest::WriteFixtureSet(dir.path());
  runner::HeadlessOptions options;
  options.keys = "DOWN ESC";
  options.screenshotDir = "shots";
  const runner::HeadlessResult result = runner::RunHeadless(options);
  // Two keys give two waits, one before DOWN and one before ESC, and the end of the run adds the
  // third picture.
  EXPECT_EQ(result.screenshots, 3);
  EXPECT_EQ(SortedNames("shots"), (std::vector<std::string>{"0001.png", "0002.png", "0003.png"}));
  const auto first = ReadImage("shots/0001.png");
  const auto second = ReadImage("shots/0002.png");
  const auto last = ReadImage("shots/0003.png");
  EXPECT_NE(first.attributes, second.attributes);  // DOWN showed the next battle
  // The last picture must match the final state in both parts, attributes and palette, since
  // either could be right without the other.
  EXPECT_EQ(last.attributes, result.finalScreen);
  EXPECT_EQ(last.palette, result.finalPalette);
}

TEST(HeadlessRunner, SavesEveryPresentedFrameNamedByNumberAndTime) {
  zemtest::TempDir dir;
  zemtest::WriteFixtureSet(dir.path());
  runner::HeadlessOptions options;
  options.keys = "DOWN ESC";
  options.framesDir = "frames";
  const runner::HeadlessResult result = runner::RunHeadless(options);
  const std::vector<std::string> names = SortedNames("frames");
  // Without a frame the loop below would check nothing and the test would pass empty.
  ASSERT_GT(result.framesPresented, 0);
  ASSERT_EQ(static_cast<int64_t>(names.size()), result.framesPresented);
  // The fixed widths, six digits and seven, make the sorted order of the names the order of the
  // frames.
  const std::regex pattern("frame-(\\d{6})-t(\\d{7})ms\\.png");
  long previousTime = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(names[i], match, pattern)) << names[i];
    // Numbers start at 1 and have no gaps: names[0] must carry 000001.
    EXPECT_EQ(std::stol(match[1]), static_cast<long>(i + 1));
    // Two frames may share a millisecond, so an equal time is allowed and only a step back fails.
    EXPECT_GE(std::stol(match[2]), previousTime);
    previousTime = std::stol(match[2]);
  }
  // The total is cut to whole milliseconds, and the last frame may not be later than that.
  EXPECT_LE(previousTime, static_cast<long>(result.virtualSeconds * 1000));
}

TEST(HeadlessRunner, WritesTheToneLogOneLinePerToneOrSilence) {
  zemtest::TempDir dir;
  zemtest::FixtureSet set;
  set.tokstub = false;  // Esc then ends in the fatal-error stop, which pauses with a silence
  zemtest::WriteFixtureSet(dir.path(), set);
  runner::HeadlessOptions options;
  options.keys = "ESC";
  options.tonesPath = "tones.txt";
  const runner::HeadlessResult result = runner::RunHeadless(options);
  // Two empty lists would agree, so there has to be at least one tone to compare.
  ASSERT_FALSE(result.tones.empty());
  std::ifstream in("tones.txt");
  std::vector<headless::ToneRecord> logged;
  // A line of the file gives two numbers. The record's third member is filled with 0 below and is
  // not compared.
  int frequency = 0, periods = 0;
  while (in >> frequency >> periods) logged.push_back({frequency, periods, 0});
  // This has to stop the test when it fails, because the loop indexes both lists by the same
  // number.
  ASSERT_EQ(logged.size(), result.tones.size());
  for (std::size_t i = 0; i < logged.size(); ++i) {
    EXPECT_EQ(logged[i].frequencyHz, result.tones[i].frequencyHz);
    EXPECT_EQ(logged[i].periods, result.tones[i].periods);
  }
}

TEST(HeadlessRunner, RunsAgainInTheSameProcessFromAFreshStart) {
  zemtest::TempDir dir;
  zemtest::WriteFixtureSet(dir.path());
  runner::HeadlessOptions options;
  options.keys = "DOWN P ESC@40 ESC";
  const runner::HeadlessResult first = runner::RunHeadless(options);
  // The second run uses the same options and the same directory, so anything the first left behind
  // in the process would show as a difference below.
  const runner::HeadlessResult second = runner::RunHeadless(options);
  EXPECT_EQ(first.status, second.status);
  EXPECT_EQ(first.keysDelivered, 4);
  EXPECT_EQ(second.keysDelivered, 4);
  EXPECT_EQ(first.finalScreen, second.finalScreen);
  EXPECT_EQ(first.framesPresented, second.framesPresented);
  // The virtual times are compared without a tolerance: equal runs must add up the same steps in
  // the same order.
  EXPECT_EQ(first.virtualSeconds, second.virtualSeconds);
  EXPECT_EQ(first.tones.size(), second.tones.size());
}

TEST(HeadlessRunner, RefusesABadKeyScriptWithoutRunning) {
  zemtest::TempDir dir;
  runner::HeadlessOptions options;
  // DOWN is a good key and only the second word is bad, yet nothing may run: the whole script is
  // checked before the start.
  options.keys = "DOWN Esc";
  const runner::HeadlessResult result = runner::RunHeadless(options);
  EXPECT_FALSE(result.ran);
  EXPECT_EQ(result.status, runner::kRunnerFailureStatus);
  // The message has to name the word that was refused.
  EXPECT_NE(result.error.find("Esc"), std::string::npos);
  EXPECT_TRUE(SortedNames(".").empty());  // the viewer did not run: it created no file
}

TEST(HeadlessRunner, RunsInTheDirectoryItIsGivenAndComesBack) {
  zemtest::TempDir dir;
  fs::create_directory("run");
  zemtest::WriteFixtureSet(dir.File("run"));
  runner::HeadlessOptions options;
  options.keys = "ESC";
  options.directory = "run";
  options.screenshotDir = "shots";  // relative to where the runner was called
  const runner::HeadlessResult result = runner::RunHeadless(options);
  // The fixture files lie only in "run", so a hand-off shows that the viewer worked there.
  EXPECT_TRUE(result.handedOff);
  EXPECT_EQ(fs::current_path(), fs::path(dir.path()));
  // One key wait and the end make two pictures, found beside "run" and not inside it.
  EXPECT_EQ(SortedNames("shots").size(), 2u);
}

}  // namespace
