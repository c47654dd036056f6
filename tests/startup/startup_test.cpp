// The start-up steps that end in the browser, run directly: what they leave in the global
// state, the palette and the files.
#include "viewer/startup/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "kit/bytes.h"
#include "kit/handoff_writer.h"
#include "platform/platform.h"
#include "tests/support/fixtures.h"

namespace zem {
namespace {

// Gives each test its own temporary directory with a full fixture set and a newly started platform
// run. StartUp is left to the tests, so they can alter files or globals before it reads them.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zemtest::WriteFixtureSet(dir_.path());
    platform::PlatformStartRun();
  }
  // Replaces PATH.DAT with exactly these bytes, adding no line end.
  void WritePathDat(const kit::Bytes& bytes) { kit::WriteFileBytes(dir_.File("PATH.DAT"), bytes); }

  zemtest::TempDir dir_;
};

TEST_F(StartUpTest, PaletteAfterStartUp) {
  StartUp();
  ASSERT_TRUE(platform::ScreenModeSelected());
  // Red is the low part of a colour value, then green, then blue: 12 + 14080 + 786432 = 800524.
  const int32_t green = 12 + 256 * 55 + 65536 * 12;
  EXPECT_EQ(platform::PaletteAttribute(10), green);
  EXPECT_EQ(platform::PaletteAttribute(11), green);
  // Attributes 1 to 5 are the ones a picture sets, and they stay black until one is drawn.
  for (int a = 0; a <= 5; ++a) EXPECT_EQ(platform::PaletteAttribute(a), 0) << a;
  const std::pair<int, int32_t> others[] = {
      {6, 37 + 256 * 18 + 65536 * 3},
      {7, 42 + 256 * 42 + 65536 * 42},
      {8, 20 + 256 * 19 + 65536 * 22},
      {9, 65536 * 62},
      {12, 58},
      {13, 11 + 256 * 11 + 65536 * 11},
      {14, 60 + 256 * 59},
      {15, 57 + 256 * 57 + 65536 * 57},
  };
  for (const auto& [attribute, value] : others) {
    EXPECT_EQ(platform::PaletteAttribute(attribute), value) << attribute;
  }
  // The table keeps row 11's own grey; only the attribute shows green.
  EXPECT_EQ(PaletteTable[11].c1, 17);
  // Computed from its own row, attribute 11 would be 17 + 256 x 17 + 65536 x 17 = 1118481, not the
  // green checked above.
  EXPECT_EQ(PaletteTable[11].c2, 17);
  EXPECT_EQ(PaletteTable[11].c3, 17);
  // A table row is ordered red, blue, green, so the 55 of green sits in c3 although it is the
  // middle part of the colour value.
  EXPECT_EQ(PaletteTable[10].c2, 12);
  EXPECT_EQ(PaletteTable[10].c3, 55);
  // The screen is black.
  const uint8_t* screen = platform::Framebuffer();
  EXPECT_EQ(std::count(screen, screen + platform::kScreenWidth * platform::kScreenHeight, 0),
            platform::kScreenWidth * platform::kScreenHeight);
}

TEST_F(StartUpTest, StartsFromFreshGlobalsAndLoadsTheFont) {
  // The values set here all differ from what StartUp must leave, so a global it failed to reset
  // would show. A kept path would also send it to the wrong directory for its files.
  DataPath = "stale/";
  randomIndex = 77;
  BattleRecord.leftCrew = 5;
  musicOctave = 0;
  musicTempo = 255;
  musicNoteLength = 64;
  musicArticulation = Articulation::kStaccato;
  StartUp();
  EXPECT_EQ(DataPath, "");
  EXPECT_EQ(PlayerNumber, 3);
  EXPECT_EQ(launchMarker, kLaunchMarker);
  EXPECT_EQ(randomIndex, 0);
  // Compares the whole record with a zeroed one, so fields other than leftCrew are covered too.
  EXPECT_EQ(BattleRecord, BattleRecordFields{});
  EXPECT_EQ(musicOctave, 4);
  EXPECT_EQ(musicTempo, 120);
  EXPECT_EQ(musicNoteLength, 4);
  EXPECT_EQ(musicArticulation, Articulation::kNormal);
  // Glyph 1 of the sample font is a box three columns wide.
  EXPECT_EQ(glyphRows[1][3], 0b111);
}

struct PathCase {
  const char* what;
  kit::Bytes content;
  std::string dataPath;
};

std::vector<PathCase> PathCases() {
  const std::string data = "data/";
  // Starts with a usable path and fills up with x. At 65541 bytes the low 16 bits give 5, exactly
  // the length of "data/", so no filler gets into the path. 32768 and 65535 turn into -32768 and
  // -1 and 65536 into 0, which leave the path empty.
  auto padded = [&](std::size_t size) {
    kit::Bytes b(data.begin(), data.end());
    b.resize(size, 'x');
    return b;
  };
  return {
      {"empty", {}, ""},
      {"a directory", kit::Bytes(data.begin(), data.end()), "data/"},
      // Only the low 16 bits of the length count, taken as a signed number.
      {"32768 bytes", padded(32768), ""},
      {"65535 bytes", padded(65535), ""},
      {"65536 bytes", padded(65536), ""},
      {"65541 bytes", padded(65541), "data/"},
  };
}

TEST_F(StartUpTest, PathFileGivesTheDataPrefix) {
  std::filesystem::create_directory(dir_.File("data"));
  // Different player numbers in the two directories reveal which hand-off file was read.
  kit::WriteHandoff(dir_.File("data"), 9);  // player 9 here, player 3 in the current directory
  for (const PathCase& c : PathCases()) {
    SCOPED_TRACE(c.what);
    WritePathDat(c.content);
    // SetUp started just one run; every further StartUp in the loop needs a new one.
    platform::PlatformStartRun();
    StartUp();
    EXPECT_EQ(DataPath, c.dataPath);
    EXPECT_EQ(PlayerNumber, c.dataPath.empty() ? 3 : 9);
  }
}

TEST_F(StartUpTest, MissingPathFileIsCreatedEmptyAndMeansTheCurrentDirectory) {
  std::filesystem::remove(dir_.File("PATH.DAT"));
  StartUp();
  EXPECT_EQ(DataPath, "");
  EXPECT_EQ(PlayerNumber, 3);
  ASSERT_TRUE(zemtest::FileExists(dir_.File("PATH.DAT")));
  EXPECT_TRUE(zemtest::ReadFileBytes(dir_.File("PATH.DAT")).empty());
}

TEST_F(StartUpTest, AnyPlayerNumberIsAccepted) {
  // Start-up takes the number as a signed 16-bit value without a range check. A player without an
  // emblem, such as 12, fails later, when the browser asks for the picture.
  for (int player : {0, -5, 12, 32767}) {
    kit::WriteHandoff(dir_.path(), player);
    platform::PlatformStartRun();
    StartUp();
    EXPECT_EQ(PlayerNumber, player);
  }
}

TEST_F(StartUpTest, BytesAfterTheMarkerAreIgnored) {
  kit::Bytes handoff = kit::EncodeHandoff(7);
  // The hand-off is four bytes, player and marker; the five added here must change neither.
  handoff.insert(handoff.end(), {1, 2, 3, 4, 5});
  kit::WriteFileBytes(dir_.File("ZEMINIT.TMP"), handoff);
  StartUp();
  EXPECT_EQ(PlayerNumber, 7);
  EXPECT_TRUE(platform::ScreenModeSelected());
}

TEST_F(StartUpTest, MissingFontIsCreatedEmptyAndStartUpGoesOn) {
  std::filesystem::remove(dir_.File("TECH.MOF"));
  StartUp();
  EXPECT_TRUE(platform::ScreenModeSelected());
  ASSERT_TRUE(zemtest::FileExists(dir_.File("TECH.MOF")));
  EXPECT_TRUE(zemtest::ReadFileBytes(dir_.File("TECH.MOF")).empty());
  // With the sample font this row would be 0b111; an empty file leaves the glyph blank.
  EXPECT_EQ(glyphRows[1][3], 0);
}

TEST_F(StartUpTest, NoDataFileIsWritten) {
  // The contents are kept from before the run, since a file rewritten with other bytes would still
  // exist.
  const auto before = zemtest::ReadFileBytes(dir_.File("ZEMINIT.TMP"));
  const auto battles = zemtest::ReadFileBytes(dir_.File("ZEM3.DAT"));
  StartUp();
  EXPECT_EQ(zemtest::ReadFileBytes(dir_.File("ZEMINIT.TMP")), before);
  EXPECT_EQ(zemtest::ReadFileBytes(dir_.File("ZEM3.DAT")), battles);
  // The fixture's PATH.DAT is empty, which is why the data files are looked for in the current
  // directory here.
  EXPECT_TRUE(zemtest::ReadFileBytes(dir_.File("PATH.DAT")).empty());
}

}  // namespace
}  // namespace zem
