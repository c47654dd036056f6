// Whole runs of the viewer over hostile data files: each ends the way the viewer's rules say,
// the battle played to its end or a fatal-error stop with its plain message; none crashes,
// hangs or reads out of range.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kit/battle_writer.h"
#include "kit/bytes.h"
#include "kit/handoff_writer.h"
#include "kit/picture_writer.h"
#include "tests/support/fixtures.h"
#include "tools/headless/headless_runner.h"
#include "viewer/core/fatal.h"

namespace zem {
namespace {

namespace fs = std::filesystem;

// The fixture set and both of its battles must be made for the same player, so they all take this
// value.
constexpr int kPlayer = 3;

// What the case changes in a fixture set whose data directory is game/.
struct Paths {
  // This is the temporary directory itself; the directory called game inside it is the data member
  // below.
  std::string game;  // the directory the viewer runs in
  std::string data;  // the data directory named by PATH.DAT
  std::string battleFile() const { return data + "/ZEM3.DAT"; }
};

using Change = std::function<void(const Paths&)>;

enum class Ending { kHandedOff, kFatal };

// The keys are names separated by blanks, and an empty string means the run must stop without
// needing a key. The message stays empty for a run that hands off.
struct HostileCase {
  const char* what;
  Change change;
  std::string keys;
  Ending ending;
  std::string message;  // the fatal-error stop's text
};

// The two fixture battles with one record changed.
Change Battles(const std::function<void(BattleRecordFields&)>& edit) {
  // The lambda keeps its own copy of edit, because it runs in the test loop long after the
  // argument given to Battles is gone. Only the ship battle is edited; the planet battle follows
  // unchanged as record 2.
  return [edit](const Paths& p) {
    BattleRecordFields first = zemtest::ShipBattle(kPlayer);
    edit(first);
    kit::WriteBattleFile(p.battleFile(), {first, zemtest::PlanetBattle(kPlayer)});
  };
}

Change BattleBytes(const std::function<kit::Bytes()>& bytes) {
  // This replaces the whole battle file, so the bytes need not form full records. They are built
  // only when the case runs.
  return [bytes](const Paths& p) { kit::WriteFileBytes(p.battleFile(), bytes()); };
}

// The count is written as given and may disagree with the two records behind it. With 32767, for
// example, pressing DOWN twice reaches record 3, which has no bytes in the file.
kit::Bytes FixtureBattleFile(int count) {
  return kit::EncodeBattleFile(count,
                               {zemtest::ShipBattle(kPlayer), zemtest::PlanetBattle(kPlayer)});
}

// Sets all six counts, so both sides enter the battle with the same extreme value.
void SetCounts(BattleRecordFields& r, i16 value) {
  r.leftBeamCount = r.rightBeamCount = value;
  r.leftBayCount = r.rightBayCount = value;
  r.leftLauncherCount = r.rightLauncherCount = value;
}

// Picture 10, the left ship's, with its header words replaced.
Change PictureHeader(int width, int height) {
  return [width, height](const Paths& p) {
    kit::Bytes archive = kit::EncodePictureArchive(zemtest::SamplePictures(151));
    // Pictures are numbered from 1, so picture 10 starts after nine whole records. Its width is
    // the first 16-bit word and its height the second, two bytes on.
    const std::size_t record = 9 * kit::kPictureRecordBytes;
    kit::Set16(archive, record, width);
    kit::Set16(archive, record + 2, height);
    kit::WriteFileBytes(p.game + "/RESOURCE.PLN", archive);
  };
}

// The result is a Change like the others, but it can also be called at once with the paths, as the
// case with two short weapon tables does.
Change FileOfSize(const std::string& name, std::size_t size, uint8_t fill) {
  return [=](const Paths& p) { kit::WriteFileBytes(p.game + "/" + name, kit::Bytes(size, fill)); };
}

// The keys of a case show how far its run should get: none when the stop comes at the start, P
// when it comes on playing the battle, and all of play when the battle runs to its end.
std::vector<HostileCase> Cases() {
  const std::string play = "P SPACE ESC";
  return {
      {"battle file of one byte: count 5, record 1 all zeros, picture 0",
       BattleBytes([] { return kit::Bytes{5}; }), "P", Ending::kFatal, "Bad record number"},
      {"record 2 cut short: its right picture reads as 0", BattleBytes([] {
         const BattleRecordFields ship = zemtest::ShipBattle(kPlayer);
         kit::Bytes file = kit::EncodeBattleFile(2, {ship, ship});
         // The first 150 bytes keep record 1 whole and end inside record 2, before its right
         // picture. DOWN moves to that record and P then meets picture 0.
         file.resize(150);
         return file;
       }),
       "DOWN P", Ending::kFatal, "Bad record number"},
      {"count 1 over a megabyte of further records", BattleBytes([] {
         kit::Bytes file = FixtureBattleFile(1);
         // 10000 rounds of 100 bytes make the megabyte. Mixing both counters varies the bytes from
         // record to record, yet they are the same on every run.
         for (int i = 0; i < 10000; ++i) {
           for (int b = 0; b < 100; ++b) file.push_back(static_cast<uint8_t>(0xA5 ^ b ^ i));
         }
         return file;
       }),
       "DOWN P SPACE ESC", Ending::kHandedOff, ""},
      {"count -1 shows record 1 only", BattleBytes([] { return FixtureBattleFile(-1); }),
       "DOWN P SPACE ESC", Ending::kHandedOff, ""},
      {"count -32768", BattleBytes([] { return FixtureBattleFile(-32768); }), "DOWN P SPACE ESC",
       Ending::kHandedOff, ""},
      {"count 32767 steps onto a record past the end",
       BattleBytes([] { return FixtureBattleFile(32767); }), "DOWN DOWN P", Ending::kFatal,
       "Bad record number"},
      {"every weapon count 32767", Battles([](BattleRecordFields& r) { SetCounts(r, 32767); }),
       play, Ending::kHandedOff, ""},
      {"every weapon count -32768", Battles([](BattleRecordFields& r) { SetCounts(r, -32768); }),
       play, Ending::kHandedOff, ""},
      {"masses -1", Battles([](BattleRecordFields& r) { r.leftMass = r.rightMass = -1; }), play,
       Ending::kHandedOff, ""},
      {"seed -1", Battles([](BattleRecordFields& r) { r.seed = -1; }), play, Ending::kHandedOff,
       ""},
      {"seed 2147483647", Battles([](BattleRecordFields& r) { r.seed = 2147483647; }), play,
       Ending::kHandedOff, ""},
      {"isPlanet 7", Battles([](BattleRecordFields& r) { r.isPlanet = 7; }), play,
       Ending::kHandedOff, ""},
      {"weapon types 0", Battles([](BattleRecordFields& r) {
         // Types count from 1, so 0 lies just below the first table entry.
         r.leftBeamType = r.rightBeamType = r.leftTorpedoType = r.rightTorpedoType = 0;
       }),
       play, Ending::kHandedOff, ""},
      {"weapon types 11", Battles([](BattleRecordFields& r) {
         r.leftBeamType = r.rightBeamType = r.leftTorpedoType = r.rightTorpedoType = 11;
       }),
       play, Ending::kHandedOff, ""},
      {"shields, damage and crews at the 16-bit limits", Battles([](BattleRecordFields& r) {
         // Each value sits at an end of the 16-bit range, where one more step, 32767 + 1 or -32768
         // - 1, no longer fits.
         r.leftShield = 32767;
         r.rightShield = -32768;
         r.leftDamage = -32768;
         r.rightCrew = 32767;
         r.leftAmmo = r.rightAmmo = 32767;
       }),
       play, Ending::kHandedOff, ""},
      {"picture 0", Battles([](BattleRecordFields& r) { r.rightPicture = 0; }), "P", Ending::kFatal,
       "Bad record number"},
      {"picture -5", Battles([](BattleRecordFields& r) { r.rightPicture = -5; }), "P",
       Ending::kFatal, "Bad record number"},
      {"picture 30000, far past the archive's end",
       Battles([](BattleRecordFields& r) { r.rightPicture = 30000; }), "P", Ending::kFatal,
       "Illegal function call"},
      {"picture of width 0", PictureHeader(0, 20), "", Ending::kFatal, "Illegal function call"},
      {"picture of height 0", PictureHeader(20, 0), "", Ending::kFatal, "Illegal function call"},
      {"picture of width 32767", PictureHeader(32767, 20), "", Ending::kFatal,
       "Illegal function call"},
      {"picture of height 32767", PictureHeader(20, 32767), "", Ending::kFatal,
       "Illegal function call"},
      {"picture of width -3", PictureHeader(-3, 20), "", Ending::kFatal, "Illegal function call"},
      {"picture of height -1", PictureHeader(20, -1), "", Ending::kFatal, "Illegal function call"},
      {"image rows running past byte 5299 into the palette", PictureHeader(104, 102), "",
       Ending::kFatal, "Illegal function call"},
      {"picture archive missing: created empty, the emblem reads as width 0",
       [](const Paths& p) { fs::remove(p.game + "/RESOURCE.PLN"); }, "", Ending::kFatal,
       "Illegal function call"},
      {"TECH.MOF of 1 byte", FileOfSize("TECH.MOF", 1, 0xFF), play, Ending::kHandedOff, ""},
      {"TECH.MOF of 1 MB", FileOfSize("TECH.MOF", 1 << 20, 0xFF), play, Ending::kHandedOff, ""},
      {"weapon tables missing: created empty, blank names and strengths 0",
       [](const Paths& p) {
         fs::remove(p.game + "/BEAMSPEC.DAT");
         fs::remove(p.game + "/TORPSPEC.DAT");
       },
       play, Ending::kHandedOff, ""},
      {"weapon tables of 3 bytes",
       [](const Paths& p) {
         FileOfSize("BEAMSPEC.DAT", 3, 0x7F)(p);
         FileOfSize("TORPSPEC.DAT", 3, 0x80)(p);
       },
       play, Ending::kHandedOff, ""},
      {"PATH.DAT with a line end after the directory",
       [](const Paths& p) { kit::WritePathDat(p.game, "game/\n"); }, "", Ending::kFatal,
       "Bad file name"},
      {"PATH.DAT of 40000 bytes: only the low 16 bits of the length count, the prefix is empty",
       [](const Paths& p) {
         // As a signed 16-bit number 40000 is 40000 - 65536 = -25536, which leaves no prefix. Were
         // the text used, it would lead to a directory that does not exist.
         std::string path;
         while (path.size() < 40000) path += "nowhere/";
         path.resize(40000);
         kit::WritePathDat(p.game, path);
         // The launcher's files as the empty prefix finds them, in the current directory.
         fs::copy(p.data + "/ZEMINIT.TMP", p.game + "/ZEMINIT.TMP");
         fs::copy(p.battleFile(), p.game + "/ZEM3.DAT");
       },
       play, Ending::kHandedOff, ""},
      {"TOKSTUB missing", [](const Paths& p) { fs::remove(p.game + "/TOKSTUB"); }, play,
       Ending::kFatal, "File not found"},
      {"TOKSTUB not executable", [](const Paths& p) { chmod((p.game + "/TOKSTUB").c_str(), 0644); },
       play, Ending::kFatal, "File not found"},
      {"TOKSTUB a directory",
       [](const Paths& p) {
         // The file has to go first, since a directory cannot be created under a name already
         // taken by a file.
         fs::remove(p.game + "/TOKSTUB");
         fs::create_directory(p.game + "/TOKSTUB");
       },
       play, Ending::kFatal, "File not found"},
  };
}

// Counts the keys by their first characters: "P SPACE ESC" gives 3, an empty string 0, and several
// blanks in a row separate only once.
int Tokens(const std::string& keys) {
  int count = 0;
  bool inToken = false;
  for (const char c : keys) {
    if (c != ' ' && !inToken) ++count;
    inToken = c != ' ';
  }
  return count;
}

// Each case gets a new directory with a complete, valid fixture set, then applies its one change,
// runs the viewer without a screen and compares the ending.
TEST(HostileFiles, EveryRunEndsAsTheRulesSay) {
  const auto cases = Cases();
  // Guards against a table that has lost its cases, which would let the loop pass without testing
  // much.
  ASSERT_GE(cases.size(), 20u);
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    zemtest::TempDir dir;
    zemtest::FixtureSet set;
    set.player = kPlayer;
    set.dataDir = "game";
    zemtest::WriteFixtureSet(dir.path(), set);
    // The change must come after the fixture set is written, because it overwrites, copies or
    // removes those files. The second path has to match set.dataDir.
    c.change(Paths{dir.path(), dir.File("game")});

    runner::HeadlessOptions options;
    options.keys = c.keys;
    // With pacing off the battles do not wait for real time.
    options.pacing = platform::pacing::Mode::kOff;
    const runner::HeadlessResult result = runner::RunHeadless(options);

    // A fatal stop is a normal result here, reported in fatalMessage; error must stay empty for
    // both endings.
    EXPECT_EQ(result.error, "");
    if (c.ending == Ending::kHandedOff) {
      EXPECT_TRUE(result.handedOff);
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.fatalMessage, "");
      // Every key was taken where it was meant for: the last one, Esc, by the browser.
      EXPECT_EQ(result.keysDelivered, Tokens(c.keys));
    } else {
      // Delivered keys are not compared here, since the stop may come before all of them are
      // taken.
      EXPECT_FALSE(result.handedOff);
      EXPECT_EQ(result.status, kFatalExitStatus);
      EXPECT_EQ(result.fatalMessage, c.message);
    }
  }
}

}  // namespace
}  // namespace zem
