// Whole runs of the viewer on the headless backend: how each start ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "kit/bytes.h"
#include "kit/handoff_writer.h"
#include "platform/platform.h"
#include "tests/support/fixtures.h"
#include "tools/headless/headless_runner.h"
#include "viewer/core/fatal.h"

namespace zem {
namespace {

namespace fs = std::filesystem;

runner::HeadlessResult RunViewer(const std::string& keys) {
  runner::HeadlessOptions options;
  options.keys = keys;
  return runner::RunHeadless(options);
}

zemtest::FixtureSet Fixtures(const std::string& dataDir, bool tokstub) {
  zemtest::FixtureSet set;
  set.dataDir = dataDir;
  set.tokstub = tokstub;
  return set;
}

std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

struct HandoffCase {
  const char* what;
  std::optional<kit::Bytes> handoff;  // nothing: no hand-off file
};

TEST(ViewerRun, WrongOrMissingMarkerHandsOffAtOnceWithoutTheScreen) {
  const uint16_t marker = static_cast<uint16_t>(kLaunchMarker);
  const HandoffCase cases[] = {
      {"wrong marker", kit::EncodeHandoff(3, kLaunchMarker + 1)},
      {"marker bytes swapped",
       kit::Bytes{3, 0, static_cast<uint8_t>(marker >> 8), static_cast<uint8_t>(marker & 0xFF)}},
      {"missing file", std::nullopt},
      {"empty file", kit::Bytes{}},
      {"three bytes", kit::Bytes{3, 0, static_cast<uint8_t>(marker & 0xFF)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zemtest::TempDir dir;
    zemtest::WriteFixtureSet(dir.path());
    fs::remove(dir.File("ZEMINIT.TMP"));
    if (c.handoff) kit::WriteFileBytes(dir.File("ZEMINIT.TMP"), *c.handoff);
    const auto before = FilesIn(dir.path());

    const runner::HeadlessResult result = RunViewer("P ESC");

    EXPECT_TRUE(result.handedOff);
    EXPECT_EQ(result.handOffProgram, "./TOKSTUB");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.fatalMessage, "");
    EXPECT_FALSE(platform::ScreenModeSelected());
    EXPECT_EQ(result.keysDelivered, 0);
    EXPECT_EQ(result.framesPresented, 0);
    // Only the missing hand-off file was created, empty.
    auto expected = before;
    expected.insert("ZEMINIT.TMP");
    EXPECT_EQ(FilesIn(dir.path()), expected);
    if (!c.handoff) {
      EXPECT_TRUE(zemtest::ReadFileBytes(dir.File("ZEMINIT.TMP")).empty());
    }
  }
}

TEST(ViewerRun, EscapeInTheBrowserEndsThroughTheCompanion) {
  zemtest::TempDir dir;
  zemtest::WriteFixtureSet(dir.path(), Fixtures("game", true));
  const runner::HeadlessResult result = RunViewer("ESC");
  EXPECT_TRUE(result.handedOff);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(platform::ScreenModeSelected());
  EXPECT_EQ(result.keysDelivered, 1);
}

TEST(ViewerRun, EndingTheRunFromOutsideIsTheOrderlyEnding) {
  // The key script runs out while the browser waits: the viewer's quit handler hands off.
  zemtest::TempDir dir;
  zemtest::WriteFixtureSet(dir.path());
  const runner::HeadlessResult result = RunViewer("");
  EXPECT_TRUE(result.scriptRanOut);
  EXPECT_TRUE(result.handedOff);
  EXPECT_EQ(result.status, 0);
}

struct FatalCase {
  const char* what;
  std::string pathDat;
  bool removeTokstub;
  std::string keys;
  std::string message;
  bool screen;  // the stop happened on the graphics screen
};

TEST(ViewerRun, FailuresEndInTheFatalErrorStop) {
  const FatalCase cases[] = {
      {"line end after the directory", "game/\r\n", false, "ESC", "Bad file name", false},
      {"line end alone", "\n", false, "ESC", "Bad file name", false},
      {"missing directory", "nowhere/", false, "ESC", "Path not found", false},
      {"missing companion at start-up", "", true, "", "File not found", false},
      {"missing companion after Esc", "game/", true, "ESC", "File not found", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zemtest::TempDir dir;
    zemtest::WriteFixtureSet(dir.path(), Fixtures("game", !c.removeTokstub));
    kit::WriteFileBytes(dir.File("PATH.DAT"), kit::Bytes(c.pathDat.begin(), c.pathDat.end()));
    if (c.what == std::string("missing companion at start-up")) {
      kit::WriteHandoff(dir.path(), 3, kLaunchMarker + 1);
    }

    const runner::HeadlessResult result = RunViewer(c.keys);

    EXPECT_EQ(result.fatalMessage, c.message);
    EXPECT_EQ(result.status, kFatalExitStatus);
    EXPECT_FALSE(result.handedOff);
    EXPECT_EQ(platform::ScreenModeSelected(), c.screen);
  }
}

TEST(ViewerRun, FatalStopOnTheScreenWritesTheMessageAndWaitsForAKey) {
  zemtest::TempDir dir;
  zemtest::WriteFixtureSet(dir.path(), Fixtures("", false));
  // Esc in the browser fails to hand off; the stop then takes the next key, "x".
  const runner::HeadlessResult result = RunViewer("ESC x");
  EXPECT_EQ(result.fatalMessage, "File not found");
  EXPECT_EQ(result.status, kFatalExitStatus);
  EXPECT_EQ(result.keysDelivered, 2);
  EXPECT_FALSE(result.scriptRanOut);
  // The prompt was written on its own line after the message: the cursor is right after it,
  // and its cells were repainted over the browser's grey background.
  const std::string prompt = "Hit any key to return to system";
  EXPECT_EQ(platform::TextColumn(), 1 + static_cast<int>(prompt.size()));
  const int top = platform::kCellHeight * (platform::TextRow() - 1);
  int grey = 0;
  int text = 0;
  for (int y = top; y < top + platform::kCellHeight; ++y) {
    for (int x = platform::kCellWidth; x < platform::kCellWidth * static_cast<int>(prompt.size());
         ++x) {
      const uint8_t colour = result.finalScreen[y * platform::kScreenWidth + x];
      grey += colour == 8;
      text += colour == platform::TextColour();
    }
  }
  EXPECT_EQ(grey, 0);
  EXPECT_GT(text, 0);
}

TEST(ViewerRun, FatalStopEndsFatallyWhenTheKeysRunOut) {
  zemtest::TempDir dir;
  zemtest::WriteFixtureSet(dir.path(), Fixtures("", false));
  const runner::HeadlessResult result = RunViewer("ESC");
  EXPECT_EQ(result.fatalMessage, "File not found");
  EXPECT_EQ(result.status, kFatalExitStatus);
  EXPECT_FALSE(result.handedOff);
}

}  // namespace
}  // namespace zem
