// Whole runs of the viewer on the headless backend: how each start ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kit/battle_writer.h"
#include "kit/bytes.h"
#include "kit/handoff_writer.h"
#include "kit/picture_writer.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/fixtures.h"
#include "tests/support/screen_fixtures.h"
#include "tools/headless/headless_runner.h"
#include "viewer/core/fatal.h"

namespace zem {
namespace {

namespace fs = std::filesystem;
using zem::BattleRecordFields;

// Runs the viewer in this process with the given key script. Global platform state, such as the
// text cursor and whether the screen mode was selected, can therefore be examined after it
// returns.
runner::HeadlessResult RunViewer(const std::string& keys) {
  runner::HeadlessOptions options;
  options.keys = keys;
  return runner::RunHeadless(options);
}

// Names the two settings most tests vary: the data directory and whether the TOKSTUB companion is
// present.
zemtest::FixtureSet Fixtures(const std::string& dataDir, bool tokstub) {
  zemtest::FixtureSet set;
  set.dataDir = dataDir;
  set.tokstub = tokstub;
  return set;
}

// A set makes two listings comparable whatever order the directory gives its entries in.
std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// The optional keeps a missing file apart from an empty one, which is a present but empty byte
// list.
struct HandoffCase {
  const char* what;
  std::optional<kit::Bytes> handoff;  // nothing: no hand-off file
  std::string why;                    // what the terminal is told about it
};

TEST(ViewerRun, WrongOrMissingMarkerHandsOffAtOnceWithoutTheScreen) {
  // Unsigned, so that the shifts below split it cleanly. The file holds the player word and then
  // the marker, low byte first. With the bytes swapped, a marker of 0x1234 would be read as
  // 0x3412, and the note would print that as the signed number 13330.
  const uint16_t marker = static_cast<uint16_t>(kLaunchMarker);
  const HandoffCase cases[] = {
      {"wrong marker", kit::EncodeHandoff(3, kLaunchMarker + 1),
       "the marker in \"ZEMINIT.TMP\" is " + std::to_string(kLaunchMarker + 1) +
           ", not this viewer's"},
      {"marker bytes swapped",
       kit::Bytes{3, 0, static_cast<uint8_t>(marker >> 8), static_cast<uint8_t>(marker & 0xFF)},
       "the marker in \"ZEMINIT.TMP\" is " +
           std::to_string(static_cast<int16_t>(((marker & 0xFF) << 8) | (marker >> 8))) +
           ", not this viewer's"},
      {"missing file", std::nullopt, "\"ZEMINIT.TMP\" is empty or was missing"},
      {"empty file", kit::Bytes{}, "\"ZEMINIT.TMP\" is empty or was missing"},
      {"three bytes", kit::Bytes{3, 0, static_cast<uint8_t>(marker & 0xFF)},
       "\"ZEMINIT.TMP\" holds 3 bytes, not the launcher's 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zemtest::TempDir dir;
    zemtest::WriteFixtureSet(dir.path());
    // The fixture set brings a valid hand-off file; it has to go first, or the missing-file case
    // would start the viewer normally.
    fs::remove(dir.File("ZEMINIT.TMP"));
    if (c.handoff) kit::WriteFileBytes(dir.File("ZEMINIT.TMP"), *c.handoff);
    const auto before = FilesIn(dir.path());

    // Keys are supplied although none should be taken: the count of 0 below shows that the run
    // ended before the browser could read them.
    const runner::HeadlessResult result = RunViewer("P ESC");

    EXPECT_TRUE(result.handedOff);
    EXPECT_EQ(result.handOffProgram, "./TOKSTUB");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.fatalMessage, "");
    EXPECT_FALSE(platform::ScreenModeSelected());
    EXPECT_EQ(result.keysDelivered, 0);
    EXPECT_EQ(result.framesPresented, 0);
    // The terminal is told why, the version and how to start the viewer, in one line.
    EXPECT_EQ(result.terminalNotes,
              std::vector<std::string>{"version 3.00, not started by its launcher (" + c.why +
                                       "), ends at once; start it with: zemkit launch --player N "
                                       "--data DIR --game DIR"});
    // Only the missing hand-off file was created, empty.
    auto expected = before;
    // Inserting a name already in the set changes nothing, so the same comparison serves the cases
    // where the file was there from the start.
    expected.insert("ZEMINIT.TMP");
    EXPECT_EQ(FilesIn(dir.path()), expected);
    if (!c.handoff) {
      EXPECT_TRUE(zemtest::ReadFileBytes(dir.File("ZEMINIT.TMP")).empty());
    }
  }
}

// One data file, how it is spoiled, and keys that take the viewer to where the file is used.
struct EmptyFileCase {
  const char* name;
  bool remove;  // missing rather than empty
  std::string keys;
  std::string consequence;
};

TEST(ViewerRun, AMissingOrEmptyDataFileIsWarnedAboutOnceAndTheRunGoesOn) {
  const EmptyFileCase cases[] = {
      {"TECH.MOF", true, "ESC", "the headings and names drawn in its font stay invisible"},
      {"TECH.MOF", false, "ESC", "the headings and names drawn in its font stay invisible"},
      // The combat screen reads both sides' weapon records, and every shot reads one anew;
      // the warning comes once.
      {"BEAMSPEC.DAT", false, "P ESC@20 ESC", "beams have no name and no strength"},
      {"TORPSPEC.DAT", true, "P ESC@20 ESC", "torpedoes have no name and no strength"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.remove ? " missing" : " empty"));
    zemtest::TempDir dir;
    zemtest::WriteFixtureSet(dir.path());
    if (c.remove) {
      fs::remove(dir.File(c.name));
    } else {
      kit::WriteFileBytes(dir.File(c.name), {});
    }
    const runner::HeadlessResult result = RunViewer(c.keys);
    EXPECT_TRUE(result.handedOff);
    EXPECT_EQ(result.status, 0);
    // The whole list is compared, so a second warning from a later read of the same file would
    // fail the test.
    EXPECT_EQ(result.terminalNotes,
              std::vector<std::string>{"warning: " + std::string(c.name) +
                                       " in the current folder is empty or was missing, so " +
                                       c.consequence});
  }
  // An empty archive: warned about, then the first picture stops the viewer.
  zemtest::TempDir dir;
  zemtest::WriteFixtureSet(dir.path());
  kit::WriteFileBytes(dir.File("RESOURCE.PLN"), {});
  const runner::HeadlessResult result = RunViewer("ESC");
  // An assertion rather than an expectation, because the two notes are indexed next.
  ASSERT_EQ(result.terminalNotes.size(), 2u);
  EXPECT_EQ(result.terminalNotes[0],
            "warning: RESOURCE.PLN in the current folder is empty or was missing, so the first "
            "picture shown ends the viewer with \"Illegal function call\"");
  EXPECT_EQ(result.terminalNotes[1],
            "Illegal function call: the emblem of player 3 is picture 52 and RESOURCE.PLN holds 0");
}

TEST(ViewerRun, EscapeInTheBrowserEndsThroughTheCompanion) {
  zemtest::TempDir dir;
  zemtest::WriteFixtureSet(dir.path(), Fixtures("game", true));
  const runner::HeadlessResult result = RunViewer("ESC");
  EXPECT_TRUE(result.handedOff);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(platform::ScreenModeSelected());
  // Esc was the one key in the script and the browser took it; the stop for a fatal error did not
  // ask for another.
  EXPECT_EQ(result.keysDelivered, 1);
}

TEST(ViewerRun, EndingTheRunFromOutsideIsTheOrderlyEnding) {
  // The key script runs out while the browser waits: the viewer's quit handler hands off.
  zemtest::TempDir dir;
  zemtest::WriteFixtureSet(dir.path());
  // An empty script leaves the browser without a single key to wait for.
  const runner::HeadlessResult result = RunViewer("");
  EXPECT_TRUE(result.scriptRanOut);
  EXPECT_TRUE(result.handedOff);
  EXPECT_EQ(result.status, 0);
}

// pathDat is written to PATH.DAT byte for byte, line ends included, since those are what some
// cases are about.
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
    // Replaces the PATH.DAT of the fixture set, so it must come after WriteFixtureSet.
    kit::WriteFileBytes(dir.File("PATH.DAT"), kit::Bytes(c.pathDat.begin(), c.pathDat.end()));
    // Wrapped in std::string so that the text is compared and not the two pointers. The wrong
    // marker makes the viewer hand off at once, and it meets the missing TOKSTUB before any screen
    // is opened.
    if (c.what == std::string("missing companion at start-up")) {
      kit::WriteHandoff(dir.path(), 3, kLaunchMarker + 1);
    }

    const runner::HeadlessResult result = RunViewer(c.keys);

    EXPECT_EQ(result.fatalMessage, c.message);
    EXPECT_EQ(result.status, kFatalExitStatus);
    EXPECT_FALSE(result.handedOff);
    // The start-up failures must stop while still in the terminal; the failed ending after Esc
    // happens when the screen is already up.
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
  // Columns count from 1: the prompt has 31 characters, so the cursor stands in column 32.
  EXPECT_EQ(platform::TextColumn(), 1 + static_cast<int>(prompt.size()));
  // Text rows count from 1 and pixel rows from 0, so row 3 starts two cell heights down.
  const int top = platform::kCellHeight * (platform::TextRow() - 1);
  int grey = 0;
  int text = 0;
  for (int y = top; y < top + platform::kCellHeight; ++y) {
    for (int x = platform::kCellWidth; x < platform::kCellWidth * static_cast<int>(prompt.size());
         ++x) {
      const uint8_t colour = result.finalScreen[y * platform::kScreenWidth + x];
      // A comparison adds 1 when it holds, which makes these two pixel counters. Colour 8 is the
      // browser's grey.
      grey += colour == 8;
      text += colour == platform::TextColour();
    }
  }
  EXPECT_EQ(grey, 0);
  // Without this a prompt row painted over in one flat colour would pass as well.
  EXPECT_GT(text, 0);
}

// Brightness of a colour value as the screen shows it, 0 to 765.
int Brightness(int32_t colourValue) {
  const platform::backend::ShownRgb rgb = platform::backend::ShownColour(colourValue);
  return rgb.red + rgb.green + rgb.blue;
}

// Every character cell of `text`, found in text row `row`, shows its glyph in a colour that
// stands out from the colour of the cell's background in the screenshot.
void ExpectReadable(const platform::headless::IndexedImage& shot, int row,
                    const std::string& text) {
  const std::string shown = zemtest::CellText(row, 1, platform::kTextColumns);
  const std::size_t at = shown.find(text);
  // This leaves only the helper when the text is missing; the calling test goes on to its next
  // check.
  ASSERT_NE(at, std::string::npos) << "row " << row << " shows \"" << shown << "\"";
  // Attribute 0 is taken as the cell background, in the colour it had when the screenshot was
  // made. The palette may have been changed by then, so attribute numbers alone would not show
  // whether text is visible.
  const int background = Brightness(shot.palette[0]);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    // The position found counts from 0 while the row counts from 1, hence the subtraction for the
    // row alone.
    const int left = static_cast<int>(at + i) * platform::kCellWidth;
    const int top = (row - 1) * platform::kCellHeight;
    int standingOut = 0;
    for (int y = top; y < top + platform::kCellHeight; ++y) {
      for (int x = left; x < left + platform::kCellWidth; ++x) {
        const int32_t colour = shot.palette[shot.attributes[y * platform::kScreenWidth + x] & 15];
        // A pixel counts when its brightness is at least 300 of 765 away from the background. On
        // black, a grey of 100 in each channel just counts and one of 99, making 297, does not.
        standingOut += std::abs(Brightness(colour) - background) >= 300;
      }
    }
    EXPECT_GT(standingOut, 0) << "\"" << text << "\": the cell of '" << text[i]
                              << "' cannot be read";
  }
}

// Two hooks because the damage happens at two moments: fixture adjusts the set before it is
// written, change edits the files afterwards.
struct ShownFatalCase {
  const char* what;
  std::function<void(zemtest::FixtureSet& set)> fixture;  // the fixture set to write
  std::function<void(const std::string& dir)> change;     // then what is changed in it
  std::string keys;
  std::string message;
  std::string cause;  // what the terminal is told besides the message
};

TEST(ViewerRun, FatalStopIsReadableOnEveryScreenAndTheTerminalHearsItsCause) {
  // Both hooks are called for every case without a check, so cases that need just one pass a
  // function that does nothing.
  const auto keep = [](const std::string&) {};
  const auto plain = [](zemtest::FixtureSet&) {};
  // Puts the bad battle third, behind two good ones, so DOWN DOWN has to select it before P plays
  // it. Its picture 999 lies beyond the 151 in the archive.
  const auto battleThree = [](zemtest::FixtureSet& set) {
    BattleRecordFields far = zemtest::ShipBattle(set.player);
    far.rightPicture = 999;
    set.battles = {zemtest::ShipBattle(set.player), zemtest::PlanetBattle(set.player), far};
  };
  const ShownFatalCase cases[] = {
      {"browser: a player without an emblem", [](zemtest::FixtureSet& set) { set.player = 12; },
       keep, "", "Bad record number",
       "player 12 has no emblem picture (the launcher writes players 1 to 11)"},
      {"browser: Esc without the companion", [](zemtest::FixtureSet& set) { set.tokstub = false; },
       keep, "ESC", "File not found",
       "starting TOKSTUB, the program the viewer ends with: it is missing from the current folder "
       "or cannot be run"},
      {"replay: a battle file of 3 bytes", plain,
       [](const std::string& dir) {
         kit::WriteFileBytes(dir + "/ZEM3.DAT", kit::Bytes{5, 0, 1});
       },
       "P", "Bad record number",
       "battle 1 asks for picture 0 and RESOURCE.PLN numbers its pictures from 1; \"ZEM3.DAT\" "
       "ends inside battle 1 (it is 3 bytes long)"},
      {"replay: a player without battles", plain,
       [](const std::string& dir) { fs::remove(dir + "/ZEM3.DAT"); }, "P", "Bad record number",
       "battle 1 asks for picture 0 and RESOURCE.PLN numbers its pictures from 1; \"ZEM3.DAT\" "
       "holds no battle 1 (it is 0 bytes long)"},
      {"replay: a picture beyond the archive", battleThree, keep, "DOWN DOWN P",
       "Illegal function call", "battle 3 asks for picture 999 and RESOURCE.PLN holds 151"},
      {"replay: an empty picture record", plain,
       [](const std::string& dir) {
         auto pictures = zemtest::SamplePictures(151);
         // Emptying entry 11 leaves picture 12 without an image, while the archive still reaches
         // to 151. The number is thus valid and the failure comes from the record's 0 by 0 size.
         pictures[12 - 1].reset();
         kit::WritePictureArchive(dir + "/RESOURCE.PLN", pictures);
       },
       "P", "Illegal function call",
       "battle 1 asks for picture 12, which RESOURCE.PLN gives as 0 by 0 pixels"},
  };
  const std::string prompt = "Hit any key to return to system";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zemtest::TempDir dir;
    zemtest::FixtureSet set;
    c.fixture(set);
    zemtest::WriteFixtureSet(dir.path(), set);
    // The changes overwrite or remove files of the set, so they must follow WriteFixtureSet.
    c.change(dir.path());

    runner::HeadlessOptions options;
    options.keys = c.keys;
    options.screenshotDir = dir.File("shots");
    const runner::HeadlessResult result = runner::RunHeadless(options);

    EXPECT_EQ(result.fatalMessage, c.message);
    EXPECT_EQ(result.fatalCause, c.cause);
    EXPECT_EQ(result.status, kFatalExitStatus);
    // Told once, when the stop began.
    EXPECT_EQ(std::count(result.terminalNotes.begin(), result.terminalNotes.end(),
                         c.message + ": " + c.cause),
              1);
    ASSERT_TRUE(platform::ScreenModeSelected());

    // The screenshot taken while the stop waits for its key.
    platform::headless::IndexedImage shot;
    std::string error;
    // The number of screenshots gives the name of the last file, so there must be at least one.
    ASSERT_GE(result.screenshots, 1);
    // File names are padded to four digits: after 7 screenshots the last one is 0007.png.
    ASSERT_TRUE(platform::headless::ReadPng(
        dir.File("shots/" + std::string(4 - std::to_string(result.screenshots).size(), '0') +
                 std::to_string(result.screenshots) + ".png"),
        shot, &error))
        << error;
    // The cursor is still on the prompt's row, and the message stands in the row above it.
    ExpectReadable(shot, platform::TextRow() - 1, c.message);
    ExpectReadable(shot, platform::TextRow(), prompt);
  }
}

TEST(ViewerRun, FatalStopEndsFatallyWhenTheKeysRunOut) {
  zemtest::TempDir dir;
  zemtest::WriteFixtureSet(dir.path(), Fixtures("", false));
  // The browser uses up the single key, so the fatal stop finds none to wait for. It must still
  // end with the fatal status and not through the hand-off that follows when keys run out in the
  // browser.
  const runner::HeadlessResult result = RunViewer("ESC");
  EXPECT_EQ(result.fatalMessage, "File not found");
  EXPECT_EQ(result.status, kFatalExitStatus);
  EXPECT_FALSE(result.handedOff);
}

}  // namespace
}  // namespace zem
