/*
 * Runs the battle browser without a window on files made for the test, and checks what it draws,
 * which battle it leaves in BattleRecord and how it ends. A Browser object writes the pictures,
 * the font and the battle file into a scratch folder, and its Run feeds a key script to
 * BrowseBattles. An observer called at every wait for a key notes the screen, so a script of n
 * keys normally leaves n entries to compare. The player, the record, the palette and the text
 * settings are globals, so the object has to be built before anything is set up or checked on
 * them.
 */
#include "viewer/battles/browser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "kit/battle_figures.h"
#include "kit/battle_writer.h"
#include "kit/bytes.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/screen_fixtures.h"
#include "viewer/battles/planet.h"
#include "viewer/core/built_in_palette.h"
#include "viewer/core/fatal.h"
#include "viewer/presentation/glyph_font.h"

namespace zem {
namespace {

using zemtest::AllPixels;
using zemtest::CellColour;
using zemtest::CellText;
using zemtest::CountPixels;
using zemtest::ScratchRun;

// Picture n of the fixture archive: (4 + n mod 97) by 6 pixels in one colour, so the width
// read back from the screen tells which picture was drawn.
kit::Picture FixturePicture(int n) {
  // Picture 10 is 14 wide in colour 1 and picture 52 is 56 wide in colour 3. Widths repeat after
  // 97 numbers, so 10 and 107 look equally wide; compare only pictures whose widths differ.
  return zemtest::MakePicture(
      4 + n % 97, 6, [n](int, int) { return static_cast<uint8_t>(1 + n % 5); }, n);
}

// Counts along one row only, so the count is the width. The widest fixture picture has 100 pixels
// and fits in the 105 looked at.
int PictureWidthAt(int x, int y) {
  return CountPixels(x, y, x + 104, y, -1);
}

// Pictures 10 and 12 are 14 and 16 pixels wide, so the width on the screen also tells whose side
// was chosen.
BattleRecordFields Battle(std::string_view left, std::string_view right, i16 leftOwner,
                          i16 rightOwner) {
  return kit::BattleRecordOf({.left = {.name = left, .owner = leftOwner, .picture = 10},
                              .right = {.name = right, .owner = rightOwner, .picture = 12}});
}

// What the browser shows when it waits for a key.
struct Shown {
  std::string battleLine;  // row 10 from column 20
  int pictureWidth;        // of the picture at (250, 250)
  int32_t attribute1;
};

// The files, the key script and the record of one browser run or several; shown is not emptied
// between runs.
class Browser {
 public:
  static constexpr int kRecordCount = 1 << 20;  // the count written is the number of records
  static constexpr int kNoFile = -(1 << 20);    // no battle file at all

  Browser(i16 player, const std::vector<BattleRecordFields>& battles, int count = kRecordCount) {
    PlayerNumber = player;
    std::vector<std::pair<int, kit::Picture>> pictures;
    // The archive has to reach 151, the emblem of player 11 and the highest one.
    for (int n = 1; n <= 151; ++n) pictures.emplace_back(n, FixturePicture(n));
    zemtest::WriteArchive(run.Path("RESOURCE.PLN"), pictures);
    kit::WriteGlyphFont(run.Path("TECH.MOF"), zemtest::BlockFont([](int) { return 5; }));
    LoadGlyphFont("TECH.MOF");
    if (count != kNoFile) {
      // A count given by the test is written as it is, even when it is negative or differs from
      // the number of records that follow.
      const int written = count == kRecordCount ? static_cast<int>(battles.size()) : count;
      kit::WriteFileBytes(run.Path("ZEM" + std::to_string(player) + ".DAT"),
                          kit::EncodeBattleFile(written, battles));
    }
    zemtest::CopyTokstub(run.dir());
    // The observer keeps a pointer to this object, so the object must stay where it is, and the
    // destructor has to remove the observer before shown is gone.
    platform::headless::SetKeyWaitObserver([this] {
      shown.push_back(
          {CellText(10, 20, 14), PictureWidthAt(250, 250), platform::PaletteAttribute(1)});
    });
  }
  ~Browser() { platform::headless::SetKeyWaitObserver(nullptr); }

  // Runs BrowseBattles with the key script; true when it returned (a battle was chosen).
  bool Run(std::string_view keys) {
    std::string error;
    EXPECT_TRUE(platform::headless::SetKeyScript(keys, &error)) << error;
    // The hand-off after ESC and the fatal stop both end the run by an exit; end keeps the status
    // and the message that tell them apart.
    end = zemtest::RunUntilExit([] { BrowseBattles(); });
    return !end.exited;
  }

  std::vector<int> BattlesShown() const {
    std::vector<int> numbers;
    // From "Battle # 1" the cut at 8 leaves " 1"; stoi skips the blank before the number and stops
    // at those after it.
    for (const auto& s : shown) numbers.push_back(std::stoi(s.battleLine.substr(8)));
    return numbers;
  }

  ScratchRun run;
  std::vector<Shown> shown;
  zemtest::RunEnd end;
};

std::vector<BattleRecordFields> ThreeBattles() {
  return {Battle("Alpha", "Beta", 1, 2), Battle("Gamma", "Delta", 1, 2),
          Battle("Epsilon", "Zeta", 1, 2)};
}

// One key script with the battle number expected at each wait, the first being the wait before any
// key is taken.
struct WalkCase {
  const char* keys;
  int count;  // in the file, which holds three records
  std::vector<int> shown;
  int chosen;  // 0: handed off
};

// The walk stops at both ends instead of wrapping, other keys leave the battle as it is, and
// counts of 0 and -4 act like 1.
TEST(BrowseBattles, KeyWalk) {
  const WalkCase cases[] = {
      {"DOWN DOWN DOWN UP UP UP UP p", 3, {1, 2, 3, 3, 2, 1, 1, 1}, 1},
      {"DOWN DOWN DOWN P", 3, {1, 2, 3, 3}, 3},
      {"DOWN ENTER", 3, {1, 2}, 2},
      {"x | ~ q LEFT RIGHT SPACE DOWN p", 3, {1, 1, 1, 1, 1, 1, 1, 1, 2}, 2},
      {"DOWN ESC", 3, {1, 2}, 0},
      {"DOWN DOWN p", 1, {1, 1, 1}, 1},
      {"DOWN UP p", 0, {1, 1, 1}, 1},
      {"DOWN UP p", -4, {1, 1, 1}, 1},
      {"DOWN DOWN DOWN DOWN DOWN p", 5, {1, 2, 3, 4, 5, 5}, 5},  // 4 and 5 read as zeros
  };
  const auto battles = ThreeBattles();
  for (const auto& c : cases) {
    Browser browser(3, battles, c.count);
    const bool returned = browser.Run(c.keys);
    EXPECT_EQ(browser.BattlesShown(), c.shown) << c.keys << " count " << c.count;
    if (c.chosen == 0) {
      EXPECT_FALSE(returned) << c.keys;
      EXPECT_TRUE(platform::headless::HandedOff()) << c.keys;
      EXPECT_EQ(browser.end.status, 0) << c.keys;
    } else {
      ASSERT_TRUE(returned) << c.keys;
      // Only three records are in the file, so battle 5 of a count of 5 must come out as an
      // all-zero record.
      const BattleRecordFields expected =
          c.chosen <= 3 ? battles[c.chosen - 1] : BattleRecordFields{};
      EXPECT_EQ(BattleRecord, expected) << c.keys << " count " << c.count;
    }
  }
}

TEST(BrowseBattles, PreviousAndNextHintsOnlyForMoreThanOneBattle) {
  for (int count : {0, 1, 2, 3}) {
    Browser browser(3, ThreeBattles(), count);
    ASSERT_TRUE(browser.Run("p"));
    // The hints' frames reach 6 pixels left of and 21 below their text at y = 450.
    const bool previous = !AllPixels(146, 443, 320, 471, 8);
    // Colour 8 is the screen's background, so an area wholly in 8 holds no hint.
    const bool next = !AllPixels(326, 443, 470, 471, 8);
    EXPECT_EQ(previous, count > 1) << count;
    EXPECT_EQ(next, count > 1) << count;
    EXPECT_FALSE(AllPixels(4, 443, 140, 471, 8)) << count;    // "< P = Play >"
    EXPECT_FALSE(AllPixels(478, 443, 635, 471, 8)) << count;  // "< ESC = Quit >"
  }
}

TEST(BrowseBattles, ScreenAndPalette) {
  Browser browser(3, ThreeBattles());
  // Marks every attribute and table row first, so that values found after the run must have been
  // set by the browser.
  for (int a = 0; a < 16; ++a) platform::SetPaletteAttribute(a, 99);
  for (int row = 1; row <= 15; ++row) PaletteTable[row] = {1, 1, 1};
  ASSERT_TRUE(browser.Run("p"));
  // 15360 is 60 * 256: the middle component is 60 and the other two are 0. The table's row 10 gets
  // the built-in colour all the same.
  EXPECT_EQ(platform::PaletteAttribute(10), 15360);
  EXPECT_EQ(ColourValue(PaletteTable[10]), ColourValue(kBuiltInPalette[10]));
  // Starts at 6 because attributes 1 to 5 take the colours of the picture shown.
  for (int a = 6; a <= 15; ++a) {
    if (a != 10) {
      EXPECT_EQ(platform::PaletteAttribute(a), ColourValue(kBuiltInPalette[a])) << a;
    }
  }
  // Attribute 0 still has the mark, so the browser must not set it.
  EXPECT_EQ(platform::PaletteAttribute(0), 99);
  EXPECT_EQ(platform::GetPixel(0, 0), 0);
  EXPECT_EQ(platform::GetPixel(1, 1), 8);
  EXPECT_EQ(platform::GetPixel(639, 479), 8);
  EXPECT_TRUE(AllPixels(100, 100, 539, 100, 7));
  EXPECT_TRUE(AllPixels(539, 100, 539, 379, 7));
  // Title in 14 over its shadow in 0, both 4 pixels apart.
  EXPECT_GT(CountPixels(180, 10, 400, 30, 14), 0);
  EXPECT_EQ(platform::GetPixel(186, 19), 0);
  EXPECT_EQ(platform::GetPixel(181, 11), 14);
  EXPECT_EQ(platform::GetPixel(211, 31), 14);
  // These settings stay in force after the browser returns.
  EXPECT_EQ(textColour, 12);
  EXPECT_EQ(textFrameStyle, 2);
  EXPECT_EQ(textBackgroundStyle, 0);
}

TEST(BrowseBattles, TextLines) {
  std::vector<BattleRecordFields> battles = ThreeBattles();
  battles[1].isPlanet = 1;
  // Twenty letters after "The planet " make a line of 31 characters, longer than the part a ship's
  // line overwrites.
  battles[1].rightName = kit::NameField("ABCDEFGHIJKLMNOPQRST");
  Browser browser(3, battles);
  std::vector<std::array<std::string, 4>> lines;
  // Replaces the observer of the Browser object, so shown stays empty in this test.
  platform::headless::SetKeyWaitObserver([&] {
    lines.push_back(
        {CellText(10, 20, 14), CellText(11, 20, 21), CellText(12, 20, 10), CellText(13, 20, 38)});
  });
  ASSERT_TRUE(browser.Run("DOWN DOWN p"));
  ASSERT_EQ(lines.size(), 3u);
  const auto blanks = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
  EXPECT_EQ(lines[0][0], "Battle # 1" + blanks(4));
  EXPECT_EQ(lines[0][1], "Alpha" + blanks(16));
  EXPECT_EQ(lines[0][2], "   versus ");
  EXPECT_EQ(lines[0][3], "Beta" + blanks(34));
  EXPECT_EQ(lines[1][0], "Battle # 2" + blanks(4));
  EXPECT_EQ(lines[1][3], "The planet ABCDEFGHIJKLMNOPQRST" + blanks(7));
  EXPECT_EQ(CellColour(13, 20), 10);
  // The ship's shorter line leaves the end of the planet line standing.
  EXPECT_EQ(lines[2][3], "Zeta" + blanks(22) + "PQRST" + blanks(7));
}

// The player's own side decides the picture: the left one's, the right ship's or the planet's.
// With neither side owned the picture before it stays, which for the first battle is the emblem.
TEST(BrowseBattles, PictureChoice) {
  // Player 3, emblem 52.
  std::vector<BattleRecordFields> battles = {
      Battle("Unowned", "Unowned", 1, 2),  // emblem again, now with its colours
      Battle("Own left", "Planet", 3, 2),  // leftPicture 10, even against a planet
      Battle("Unowned", "Unowned", 4, 5),  // keeps 10
      Battle("Other", "Own planet", 4, 3), Battle("Other", "Own ship", 4, 3),  // rightPicture 12
  };
  battles[1].isPlanet = 1;
  battles[3].isPlanet = 1;
  battles[3].rightId = 10;
  battles[3].planetTemperature = 50;  // picture 24 in the planet colours of 50
  Browser browser(3, battles);
  ASSERT_TRUE(browser.Run("DOWN DOWN DOWN DOWN p"));
  const auto value = [](int n) { return zemtest::PaletteValues(FixturePicture(n))[0]; };
  // The three components are packed as 26, 18 and 20, in steps of 256, which makes 1315354.
  const int32_t planetRed = 26 + 256 * 18 + 65536 * 20;
  ASSERT_EQ(browser.shown.size(), 5u);
  const std::pair<int, int32_t> expected[] = {
      {52, value(52)}, {10, value(10)}, {10, value(10)}, {24, planetRed}, {12, value(12)}};
  // The widths to find are 56, 14, 14, 28 and 16. The repeated 14 shows that the third battle
  // changed nothing.
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(browser.shown[i].pictureWidth, FixturePicture(expected[i].first).width) << i;
    EXPECT_EQ(browser.shown[i].attribute1, expected[i].second) << i;
  }
  // The emblem at (10, 5) is drawn without loading its colours into the palette.
  EXPECT_EQ(PictureWidthAt(10, 5), FixturePicture(52).width);
}

TEST(BrowseBattles, EmblemAndColoursForAnUnownedFirstBattle) {
  Browser browser(7, ThreeBattles());  // emblem 94; the battles belong to players 1 and 2
  ASSERT_TRUE(browser.Run("p"));
  const kit::Picture emblem = FixturePicture(94);
  // Emblem 94 is 98 wide, so it ends at x = 347; the strip from 348 to 354 must be 0 down to y =
  // 342, beyond the picture's 6 rows.
  EXPECT_TRUE(AllPixels(250, 250, 250 + emblem.width - 1, 255, emblem.pixels[0]));
  EXPECT_TRUE(AllPixels(250 + emblem.width, 250, 354, 342, 0));
  EXPECT_TRUE(AllPixels(10, 5, 10 + emblem.width - 1, 10, emblem.pixels[0]));
  for (int a = 1; a <= 5; ++a) {
    EXPECT_EQ(platform::PaletteAttribute(a), zemtest::PaletteValues(emblem)[a - 1]) << a;
  }
}

// These players have emblem 0, which is no picture in the archive. The stop comes before the first
// wait for a key, so the script is never used and shown stays empty.
TEST(BrowseBattles, PlayerWithoutEmblemEndsInTheFatalErrorStop) {
  for (i16 player : {0, 12, -1}) {
    Browser browser(player, ThreeBattles());
    EXPECT_FALSE(browser.Run("p")) << player;
    EXPECT_EQ(browser.end.fatalMessage, "Bad record number") << player;
    EXPECT_FALSE(platform::headless::HandedOff());
    // The frame and the texts were drawn first.
    EXPECT_TRUE(AllPixels(100, 100, 539, 100, 7)) << player;
    EXPECT_GT(CountPixels(180, 10, 400, 30, 14), 0) << player;
    EXPECT_GT(CountPixels(4, 443, 140, 471, 12), 0) << player;
    EXPECT_EQ(browser.shown.size(), 0u) << player;
  }
}

// The browser creates the missing file and leaves it empty. DOWN then stays at battle 1, and the
// zero record belongs to neither side, so the emblem is shown.
TEST(BrowseBattles, MissingBattleFileShowsAnEmptyBattle) {
  Browser browser(3, {}, Browser::kNoFile);
  ASSERT_TRUE(browser.Run("DOWN p"));
  EXPECT_TRUE(std::filesystem::exists(browser.run.Path("ZEM3.DAT")));
  EXPECT_EQ(std::filesystem::file_size(browser.run.Path("ZEM3.DAT")), 0u);
  EXPECT_EQ(BattleRecord, BattleRecordFields{});
  EXPECT_EQ(browser.BattlesShown(), (std::vector<int>{1, 1}));
  EXPECT_EQ(browser.shown[0].pictureWidth, FixturePicture(52).width);
}

// The second run adds to the same list, so its last 1 is the first battle of the second call,
// although the first call ended at 3.
TEST(BrowseBattles, EveryCallStartsAtTheFirstBattle) {
  Browser browser(3, ThreeBattles());
  ASSERT_TRUE(browser.Run("DOWN DOWN p"));
  EXPECT_EQ(BattleRecord, ThreeBattles()[2]);
  ASSERT_TRUE(browser.Run("p"));
  EXPECT_EQ(browser.BattlesShown(), (std::vector<int>{1, 2, 3, 1}));
  EXPECT_EQ(BattleRecord, ThreeBattles()[0]);
}

// Only players 1 to 11 have an emblem; every other number tried here, up to the largest i16, gives
// 0.
TEST(PlayerEmblem, Table) {
  const std::pair<i16, i16> cases[] = {{1, 21},   {2, 48}, {3, 52},  {4, 71},  {5, 83},
                                       {6, 93},   {7, 94}, {8, 115}, {9, 126}, {10, 138},
                                       {11, 151}, {0, 0},  {12, 0},  {-1, 0},  {32767, 0}};
  for (auto [player, emblem] : cases) EXPECT_EQ(PlayerEmblem(player), emblem) << player;
}

}  // namespace
}  // namespace zem
