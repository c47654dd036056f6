// zemkit check: game folders made with the kit writers, each broken in one way, and the finding
// each must produce; the demo folder the build makes is clean.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "kit/battle_writer.h"
#include "kit/font_writer.h"
#include "kit/handoff_writer.h"
#include "kit/picture_writer.h"
#include "kit/weapon_writer.h"
#include "tests/support/fixtures.h"
#include "tools/zemkit/game_check.h"
#include "viewer/presentation/pictures.h"

namespace zemkit {
namespace {

namespace fs = std::filesystem;

// A sound game folder for player 3: the fixture set with its data in data/, and a stand-in ZEM.
struct Folder {
  // The tests that run the command write out.txt to the current directory and read it back from
  // this one, so they rely on TempDir making itself the current directory.
  zemtest::TempDir dir;
  // Index 0 is battle 1 in the findings, a fight between ships, and index 1 is battle 2, the
  // planet. Changing this vector alters nothing on disk until the battle file is written again.
  std::vector<zem::BattleRecordFields> battles = {zemtest::ShipBattle(3), zemtest::PlanetBattle(3)};
  Folder() {
    // The launcher writes a picture for a planet too, although the planet table's is shown.
    battles[1].rightPicture = 2;
    zemtest::FixtureSet set;
    set.dataDir = "data";
    set.battles = battles;
    zemtest::WriteFixtureSet(dir.path(), set);
    std::ofstream zem(dir.File("ZEM"));
    zem << "#!/bin/sh\nexit 0\n";
    zem.close();
    fs::permissions(dir.File("ZEM"), fs::perms::owner_all);
  }
  std::string Data(const std::string& name) const { return dir.File("data/" + name); }
  // The count is separate from the records so that a case can make them disagree: WriteBattles(5)
  // claims five battles over the two that are written.
  void WriteBattles(int count) const {
    kit::WriteFileBytes(Data("ZEM3.DAT"), kit::EncodeBattleFile(count, battles));
  }
  void WriteBattles() const { WriteBattles(static_cast<int>(battles.size())); }
  // The edit works on a fresh set of sample pictures, so nothing carries over from an earlier
  // call. Picture n is at index n - 1, and resetting an entry leaves an empty record in its place
  // without moving the later ones. A smaller count makes a shorter archive.
  void WritePictures(const std::function<void(std::vector<std::optional<kit::Picture>>&)>& edit,
                     int count = 151) const {
    auto pictures = zemtest::SamplePictures(count);
    edit(pictures);
    kit::WritePictureArchive(dir.File("RESOURCE.PLN"), pictures);
  }
};

// Findings are compared as the text a user would read, so a change of wording in FormatFinding
// shows up in the cases below.
std::vector<std::string> Lines(const std::vector<Finding>& findings) {
  std::vector<std::string> lines;
  for (const auto& f : findings) lines.push_back(FormatFinding(f));
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += "  " + line + "\n";
  return text;
}

// One way to break a sound folder and what the check must say about it. The count covers all
// findings, so a stray extra one fails the case too, while the text is asked of a single line.
struct BrokenCase {
  const char* what;
  // It receives a new Folder of its own and must put its change on disk, since the check reads
  // only the files.
  std::function<void(Folder&)> breakIt;
  int findings;                      // how many the folder must give
  std::vector<std::string> oneLine;  // what one finding line must say, in this order
  // Checked by a user without root's rights, to whom permissions apply.
  bool unprivileged = false;
};

// Every file name of the folder in lower case but the two programs, which are started by their
// exact names.
void LowerCaseNames(const std::string& dir) {
  // The paths are gathered before anything is renamed, because changing a folder while walking
  // through it can make the walk skip or repeat entries.
  std::vector<fs::path> paths;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) paths.push_back(entry.path());
  std::sort(paths.rbegin(), paths.rend());  // a folder's entries before the folder
  for (const fs::path& path : paths) {
    // Only the last part of the path changes. The parent is still under its old name at this
    // point, because the reverse order reaches it later.
    std::string name = path.filename().string();
    if (name == "TOKSTUB" || name == "ZEM") continue;
    // The character goes through unsigned char because tolower is undefined for negative values
    // other than EOF, which a plain char above 127 can give.
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
      return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    fs::rename(path, path.parent_path() / name);
  }
}

void Fifo(const std::string& path) {
  // mkfifo fails if the name is taken, so the regular file has to go first.
  fs::remove(path);
  // A fatal assertion only returns from this helper, and only compiles because the helper returns
  // void; the calling test runs on after it.
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
}

void Loop(const std::string& path) {
  fs::remove(path);
  // The two links point at each other: RESOURCE.PLN leads to RESOURCE.PLN.loop and that leads
  // back. A link may be made before its target exists, so the order does no harm, and opening
  // either name fails.
  fs::create_symlink(path + ".loop", path);
  fs::create_symlink(path, path + ".loop");
}

// The table is built once, on the first call, and shared by reference. Each case states the number
// of findings it expects, including those that follow from the same break; where a count is above
// 1, look for the side effects before changing it. The fixture's own values matter here: another
// picture, weapon type or emblem in the sample battles would change which findings appear.
const std::vector<BrokenCase>& Cases() {
  static const std::vector<BrokenCase> cases = {
      // The player's own ship: the browser draws its picture before the combat screen does.
      {"a ship's picture beyond the archive",
       [](Folder& f) {
         f.battles[0].leftPicture = 999;
         f.WriteBattles();
       },
       1,
       {"data/ZEM3.DAT: battle 1 (\"Harrow\"): leftPicture: picture 999 is beyond the archive, "
        "which holds 151: the viewer stops with \"Illegal function call\" when the browser "
        "draws it; fix: a picture of 1..151"}},
      {"a right ship's picture below 1",
       [](Folder& f) {
         f.battles[0].rightPicture = -4;
         f.WriteBattles();
       },
       2,
       {"battle 1 (\"Harrow\"): rightPicture: picture -4 is below 1: the viewer stops with "
        "\"Bad record number\" when the combat screen draws it"}},
      {"the planet's picture, through the planet table, an empty record",
       [](Folder& f) {
         // rightId 200 + planetTemperature 50 leaves 3 modulo 13: picture 41.
         f.WritePictures([](auto& pictures) { pictures[40].reset(); });
       },
       1,
       {"battle 2 (\"Tessaly\"): rightId + planetTemperature (200 + 50): picture 41 is an empty "
        "record of the archive: the viewer stops with \"Illegal function call\"",
        "fix: put a planet picture at number 41"}},
      {"the wreck missing from a short archive",
       [](Folder& f) { f.WritePictures([](auto& pictures) { pictures[50].reset(); }); },
       1,
       {"RESOURCE.PLN: any battle that destroys a ship: the wreck: picture 51 is an empty record",
        "fix: put a wreck picture at number 51"}},
      {"the player's emblem beyond the archive",
       [](Folder& f) { f.WritePictures([](auto&) {}, 50); },
       2,  // and the wreck, picture 51
       {"RESOURCE.PLN: player 3: the player's emblem: picture 52 is beyond the archive, which "
        "holds 50: the viewer stops with \"Illegal function call\" when the browser draws it"}},
      {"a missing archive",
       [](Folder& f) { fs::remove(f.dir.File("RESOURCE.PLN")); },
       1,
       {"RESOURCE.PLN: every screen: missing: the viewer stops with \"Illegal function call\"",
        "fix: zemkit pictures"}},
      {"a missing font",
       [](Folder& f) { fs::remove(f.dir.File("TECH.MOF")); },
       1,
       {"TECH.MOF: every screen: missing: the viewer creates it empty and every title, name and "
        "key hint drawn in its font is invisible; fix: zemkit font"}},
      {"an empty font",
       [](Folder& f) { kit::WriteFileBytes(f.dir.File("TECH.MOF"), {}); },
       1,
       {"TECH.MOF: every screen: empty: "}},
      {"a font cut short",
       [](Folder& f) {
         kit::Bytes font = kit::EncodeGlyphFont(zemtest::SampleGlyphs());
         // The total of five is one finding for the font and four for names, two in each of the
         // two battles.
         font.resize(1000);
         kit::WriteFileBytes(f.dir.File("TECH.MOF"), font);
       },
       5,  // and each name, whose letters lie beyond code 64
       {"TECH.MOF: every screen: 1000 bytes of 3072: the glyphs from code 64 on"}},
      {"beam types without a record",
       [](Folder& f) {
         auto beams = zemtest::SampleWeaponSpecs("Beam");
         // Records are found by type number, so the three that remain serve types 1 to 3 and any
         // higher type in use is reported.
         beams.resize(3);
         kit::WriteBeamSpecs(f.dir.File("BEAMSPEC.DAT"), beams);
       },
       3,  // left 4 and right 6 of battle 1, right 8 of battle 2
       {"data/ZEM3.DAT: battle 1 (\"Harrow\"): leftBeamType: beam type 4 has no record: "
        "BEAMSPEC.DAT holds 3 records of 36 bytes",
        "fix: a beam type of 1..3, or add type 4 to the weapons TOML"}},
      {"a torpedo type the table lacks",
       [](Folder& f) {
         // Both changes are needed: type 9 is the first one past a table of 8, and the single
         // finding shows that the other torpedo types in the fixture stay within it.
         f.battles[1].leftTorpedoType = 9;
         f.WriteBattles();
         auto torpedoes = zemtest::SampleWeaponSpecs("Torpedo");
         torpedoes.resize(8);
         kit::WriteTorpedoSpecs(f.dir.File("TORPSPEC.DAT"), torpedoes);
       },
       1,
       {"battle 2 (\"Tessaly\"): leftTorpedoType: torpedo type 9 has no record: TORPSPEC.DAT "
        "holds 8 records of 38 bytes"}},
      {"a missing torpedo table",
       [](Folder& f) { fs::remove(f.dir.File("TORPSPEC.DAT")); },
       1,
       {"TORPSPEC.DAT: battles 1, 2: missing: the viewer creates it empty"}},
      {"an owner the launcher never writes",
       [](Folder& f) {
         f.battles[0].rightOwner = 12;
         f.WriteBattles();
       },
       1,
       {"battle 1 (\"Harrow\"): rightOwner: rightOwner = 12 is outside 1..11, which the launcher "
        "never writes; fix: set rightOwner to 1..11"}},
      {"a beam count beyond ten",
       [](Folder& f) {
         f.battles[1].rightBeamCount = 11;
         f.WriteBattles();
       },
       1,
       {"battle 2 (\"Tessaly\"): rightBeamCount: rightBeamCount = 11 is outside 0..10"}},
      {"a name the font cannot draw",
       [](Folder& f) {
         // The name holds the single byte 0xE9, code 233, and not the two bytes of UTF-8, because
         // a name has one byte for each character. The finding prints it as an escape so that the
         // line stays plain ASCII.
         f.battles[0].rightName = kit::NameField("Caf\xE9");
         f.WriteBattles();
       },
       1,
       {"battle 1 (\"Harrow\"): rightName: the combat screen leaves out \"\\u00E9\" (code 233), "
        "which the font cannot hold"}},
      {"a missing companion",
       [](Folder& f) { fs::remove(f.dir.File("TOKSTUB")); },
       1,
       {"TOKSTUB: the end of every run: missing or not executable: Esc in the browser cannot "
        "hand off and the viewer stops with \"File not found\"; fix: copy the built TOKSTUB"}},
      {"a missing viewer",
       [](Folder& f) { fs::remove(f.dir.File("ZEM")); },
       1,
       {"ZEM: the start: missing or not executable"}},
      {"a player without a battle file",
       [](Folder& f) { fs::remove(f.Data("ZEM3.DAT")); },
       1,
       {"data/ZEM3.DAT: player 3: missing: the viewer creates it empty, so player 3 has no "
        "battles",
        "\"Bad record number\"; fix: zemkit battles BATTLES.toml -o"}},
      {"a player with no battles",
       [](Folder& f) {
         // Without battles the file shrinks to its two count bytes, which is a different finding
         // from a file that does not exist.
         f.battles.clear();
         f.WriteBattles();
       },
       1,
       {"data/ZEM3.DAT: player 3: count: count = 0: player 3 has no battles to step through; the "
        "browser shows an empty battle"}},
      {"a count beyond the records",
       [](Folder& f) { f.WriteBattles(5); },
       1,
       {"ZEM3.DAT: player 3: count: count = 5 but the file holds 2 whole battles: battles 3..5 "
        "read as zeros, and when one is replayed the viewer stops with \"Bad record number\"; fix: "
        "count = 2"}},
      {"bytes after the last record",
       [](Folder& f) {
         kit::Bytes file = kit::EncodeBattleFile(2, f.battles);
         // The size comes to 2 + 2 * 100 + 7 = 209 bytes. The count still matches the two whole
         // records, so only the size is reported.
         file.resize(file.size() + 7);
         kit::WriteFileBytes(f.Data("ZEM3.DAT"), file);
       },
       1,
       {"ZEM3.DAT: player 3: size: 209 bytes is not 2 + 100 bytes a battle: 7 bytes follow the "
        "last whole record (battle 2)"}},
      {"a player without an emblem",
       [](Folder& f) {
         // The hand-off file decides which player is checked, so the battles must be stored as
         // ZEM12.DAT too; otherwise a missing battle file would be reported as well.
         kit::WriteHandoff(f.dir.File("data"), 12);
         f.battles = {zemtest::ShipBattle(12)};
         kit::WriteBattleFile(f.Data("ZEM12.DAT"), f.battles);
       },
       2,  // and the owner 12 of the ship
       {"data/ZEMINIT.TMP: player 12: the player's emblem: player 12 has no emblem (only "
        "players 1..11 have one): the browser stops with \"Bad record number\" as it opens"}},
      {"a wrong launch marker",
       [](Folder& f) { kit::WriteHandoff(f.dir.File("data"), 3, 77); },
       1,
       {"data/ZEMINIT.TMP: the start: marker: the launch marker is wrong: the viewer hands off "
        "at once, showing nothing; fix: start the viewer with zemkit launch"}},
      {"a line end after the data path",
       [](Folder& f) { kit::WritePathDat(f.dir.path(), "data/\n"); },
       1,
       {"PATH.DAT: the start: the data path \"data/\\u000A\" holds a line end"}},
      {"a data path that names no folder",
       [](Folder& f) { kit::WritePathDat(f.dir.path(), "nowhere/"); },
       1,
       {"nowhere: the start: the data folder does not exist: the viewer stops with \"Path not "
        "found\""}},
      {"a battle file that is a FIFO",
       [](Folder& f) { Fifo(f.Data("ZEM3.DAT")); },
       1,
       {"data/ZEM3.DAT: player 3: a FIFO (named pipe), not a regular file: the viewer stops with "
        "\"Disk not ready\" when it reads it"}},
      {"a font that is a directory",
       [](Folder& f) {
         // The file has to go first, since a directory cannot be created over a regular file of
         // the same name.
         fs::remove(f.dir.File("TECH.MOF"));
         fs::create_directory(f.dir.File("TECH.MOF"));
       },
       1,
       {"TECH.MOF: every screen: a directory, not a regular file: the viewer stops with "
        "\"Permission denied\" when it opens it"}},
      {"an archive that is a loop of symbolic links",
       [](Folder& f) { Loop(f.dir.File("RESOURCE.PLN")); },
       1,
       {"RESOURCE.PLN: every screen: a loop of symbolic links, not a regular file: the viewer "
        "stops with \"Path not found\""}},
      {"a beam table that is a FIFO",
       [](Folder& f) { Fifo(f.dir.File("BEAMSPEC.DAT")); },
       1,
       {"BEAMSPEC.DAT: every battle with these weapons: a FIFO (named pipe), not a regular file"}},
      {"a hand-off file that is a directory",
       [](Folder& f) {
         fs::remove(f.Data("ZEMINIT.TMP"));
         fs::create_directory(f.Data("ZEMINIT.TMP"));
       },
       1,
       {"data/ZEMINIT.TMP: the start: a directory, not a regular file"}},
      {"every file name in lower case, which the viewer finds all the same",
       [](Folder& f) { LowerCaseNames(f.dir.path()); },
       0,
       {}},
      {"an archive cut inside a picture a battle draws",
       [](Folder& f) {
         // Eleven whole records of 5537 bytes and 2000 more make 62907 bytes, so the cut falls
         // inside picture 12, which battle 1 draws. That picture is read in part, while later
         // numbers are wholly beyond the archive and get the other wording.
         fs::resize_file(f.dir.File("RESOURCE.PLN"), 11 * zem::kPictureRecordSize + 2000);
       },
       5,  // and the wreck, the emblem and battle 2's two pictures, now beyond the archive
       {"RESOURCE.PLN: battle 1: picture 12: the archive ends 2000 bytes into picture 12's "
        "record of 5537: the rest reads as zeros and the viewer draws it cut off"}},
      {"a data folder the launcher cannot write to",
       [](Folder& f) { fs::permissions(f.dir.File("data"), fs::perms(0555)); },
       1,
       {"data: the start: the data folder cannot be written: the launcher cannot write "
        "ZEMINIT.TMP and the battle file there"},
       true},
      {"a companion of garbage bytes",
       [](Folder& f) {
         // The execute permission is set, so the mode alone would pass; the fault shows only when
         // the system is asked to start these bytes.
         kit::WriteFileBytes(f.dir.File("TOKSTUB"), {'M', 'Z', 0x90, 0x00, 0x03});
         fs::permissions(f.dir.File("TOKSTUB"), fs::perms::owner_all);
       },
       1,
       {"TOKSTUB: the end of every run: not a program the system can start", "\"File not found\""}},
      {"a companion that fails",
       [](Folder& f) {
         // The temporary stream is closed at the end of this statement, so the script is complete
         // before its mode is set and the check starts it.
         std::ofstream(f.dir.File("TOKSTUB")) << "#!/bin/sh\nexit 3\n";
         fs::permissions(f.dir.File("TOKSTUB"), fs::perms::owner_all);
       },
       1,
       {"TOKSTUB: the end of every run: started as the viewer hands off to it, it ends with "
        "status 3"}},
      {"a companion that does not end",
       [](Folder& f) {
         // With exec, sleep takes over the shell's own process, so ending that one process leaves
         // no sleeper behind. Thirty seconds is far beyond the two the check waits.
         std::ofstream(f.dir.File("TOKSTUB")) << "#!/bin/sh\nexec sleep 30\n";
         fs::permissions(f.dir.File("TOKSTUB"), fs::perms::owner_all);
       },
       1,
       {"TOKSTUB: the end of every run: started as the viewer hands off to it, it has not "
        "ended 2 seconds after it was started"}},
      {"a name holding byte 0x00 with text after it",
       [](Folder& f) {
         // The length is given because a string made from the bare literal would stop at the zero
         // byte. Three letters come before it, hence character 4 in the finding.
         f.battles[0].leftName = kit::NameField(std::string("Har\0row", 7));
         f.WriteBattles();
       },
       1,
       {"battle 1 (\"Har\\u0000row\"): leftName: byte 0x00 at character 4 ends the name for "
        "every reader that takes it as text (\"Har\")"}},
      {"a crew below 0",
       [](Folder& f) {
         f.battles[0].leftCrew = -300;
         f.WriteBattles();
       },
       1,
       {"battle 1 (\"Harrow\"): leftCrew: leftCrew = -300 is below 0, which the launcher never "
        "writes; fix: set leftCrew to 0 or more"}},
      {"more records than a count can name",
       [](Folder& f) {
         // The count is a signed 16-bit number that ends at 32767, so no count could cover 40000
         // records. That is why the fix asks for fewer battles and not for a higher count.
         std::vector<zem::BattleRecordFields> many(40000, f.battles[0]);
         kit::WriteFileBytes(f.Data("ZEM3.DAT"), kit::EncodeBattleFile(2, many));
       },
       1,
       {"count = 2 but the file holds 40000 battles", "fix: keep at most 32767 battles"}},
  };
  return cases;
}

// This is the baseline for the broken folders: as the untouched fixture gives nothing, whatever a
// case reports comes from its own break.
TEST(ZemkitCheck, TheFixtureFolderIsClean) {
  Folder folder;
  const auto findings = Lines(CheckGameFolder({folder.dir.path(), std::nullopt, std::nullopt}));
  EXPECT_TRUE(findings.empty()) << Joined(findings);
}

// The findings as a user without root's rights gets them (the nobody user when the test runs as
// root), from a child process.
std::vector<std::string> UnprivilegedLines(const std::string& dir) {
  // Root passes permission checks that stop other users, so only a root run needs the child
  // process.
  if (geteuid() != 0) return Lines(CheckGameFolder({dir, std::nullopt, std::nullopt}));
  // The other user must be able to enter the folder and start both programs, which Folder left
  // open to their owner alone. Otherwise the check would report these too.
  fs::permissions(dir, fs::perms(0755));
  for (const char* program : {"/ZEM", "/TOKSTUB"}) {
    std::error_code ignored;
    // The overload with an error code does not throw, so a case that has removed one of the
    // programs can still come through here.
    fs::permissions(dir + program, fs::perms(0755), ignored);
  }
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {"pipe failed"};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    std::string text;
    // The group is given up first, because once the user has changed the process may no longer
    // change its group. If either call fails the text stays empty, so the findings of a root run
    // are never passed off as those of the other user.
    if (setgid(65534) == 0 && setuid(65534) == 0) {
      for (const auto& line : Lines(CheckGameFolder({dir, std::nullopt, std::nullopt}))) {
        text += line + "\n";
      }
    }
    const ssize_t written = write(pipeEnds[1], text.data(), text.size());
    // _exit leaves at once, without running exit handlers or flushing output buffers copied from
    // the test program, which would print pending output twice.
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  // The parent must close its own copy of the writing end, otherwise the read loop would never see
  // the end of the data.
  close(pipeEnds[1]);
  std::string text;
  char buffer[4096];
  // Everything is read before the child is waited for. A pipe holds a limited amount, so a child
  // with more to write would block while the parent waited for it to end.
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(pipeEnds[0]);
  waitpid(child, nullptr, 0);
  std::vector<std::string> lines;
  // The child ends each finding with a newline, so the search for the next newline finds every
  // complete line and nothing is left over at the end.
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

TEST(ZemkitCheck, EveryBrokenFolderGivesItsFinding) {
  for (const auto& c : Cases()) {
    Folder folder;
    // The folder is new for each case, so breaks do not add up and the order of the table does not
    // matter.
    c.breakIt(folder);
    // The data folder and the player come from PATH.DAT and ZEMINIT.TMP, as for the viewer.
    const auto lines =
        c.unprivileged ? UnprivilegedLines(folder.dir.path())
                       : Lines(CheckGameFolder({folder.dir.path(), std::nullopt, std::nullopt}));
    // This does not stop the loop, so one run shows all the cases that fail.
    EXPECT_EQ(static_cast<int>(lines.size()), c.findings) << c.what << ":\n" << Joined(lines);
    // A case without text, such as the lower-case names, is judged by its count alone.
    if (c.oneLine.empty()) continue;
    // All parts must be in the same line, each after the end of the one before. For the empty
    // planet picture, the fix has to follow the description in one finding; the two texts spread
    // over two findings would not do.
    const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      std::size_t at = 0;
      for (const auto& part : c.oneLine) {
        at = line.find(part, at);
        if (at == std::string::npos) return false;
        at += part.size();
      }
      return true;
    });
    EXPECT_TRUE(found) << c.what << ": no finding says\n  " << c.oneLine.front() << "\n"
                       << Joined(lines);
  }
}

// The findings describe a viewer that creates a missing font or battle file empty. The check has
// to look for the same files without that effect, or a second run would report empty files and not
// missing ones.
TEST(ZemkitCheck, TheCheckWritesNothing) {
  Folder folder;
  fs::remove(folder.dir.File("TECH.MOF"));
  fs::remove(folder.Data("ZEM3.DAT"));
  // This shows that the check did notice the gaps, so the files that stay absent below were really
  // looked for.
  EXPECT_FALSE(CheckGameFolder({folder.dir.path(), std::nullopt, std::nullopt}).empty());
  EXPECT_FALSE(fs::exists(folder.dir.File("TECH.MOF")));
  EXPECT_FALSE(fs::exists(folder.Data("ZEM3.DAT")));
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not the exit code itself. A command ended by a signal gives
  // -1, which matches none of the expected codes.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Text(const std::string& path) {
  const auto bytes = zemtest::ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

#ifdef ZEM_DEMO_GAME_DIR
TEST(ZemkitCheck, TheDemoIsClean) {
  zemtest::TempDir dir;
  const std::string demo = ZEM_DEMO_GAME_DIR;
  const std::string zemkit = ZEMKIT_PATH;
  // The player and data folder are given as options here instead of being taken from the
  // launcher's files. The output goes to the temporary directory, so the demo folder gains no
  // file.
  EXPECT_EQ(Shell(zemkit + " check " + demo + " --player 1 --data " + demo + "/data > out.txt"), 0)
      << Text(dir.File("out.txt"));
  EXPECT_EQ(Text(dir.File("out.txt")), demo + ": no findings\n");
}
#endif

TEST(ZemkitCheck, TheCommandSaysOneFindingALineAndFailsWithStatus1) {
  Folder folder;
  folder.battles[0].leftPicture = 999;
  folder.WriteBattles();
  fs::remove(folder.dir.File("TECH.MOF"));
  const std::string zemkit = ZEMKIT_PATH;
  EXPECT_EQ(Shell(zemkit + " check . > out.txt"), 1);
  const std::string out = Text(folder.dir.File("out.txt"));
  // Two findings and the closing summary make three lines.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
  // Paths are printed with the folder as it was given on the command line, so "." appears in front
  // of the file name.
  EXPECT_NE(out.find("./TECH.MOF: every screen: missing"), std::string::npos) << out;
  EXPECT_NE(out.find("leftPicture: picture 999 is beyond the archive"), std::string::npos) << out;
  EXPECT_NE(out.find(".: 2 findings\n"), std::string::npos) << out;
  // --player and --data stand for the launcher's files: player 4 has no battle file.
  EXPECT_EQ(Shell(zemkit + " check . --player 4 --data data > out.txt"), 1);
  EXPECT_NE(Text(folder.dir.File("out.txt")).find("ZEM4.DAT: player 4: missing"),
            std::string::npos);
  // A folder that does not exist ends with status 1 as well, so the status alone does not tell it
  // from a folder with findings. The error text is dropped to keep the test output readable.
  EXPECT_EQ(Shell(zemkit + " check missing 2>/dev/null"), 1);
}

}  // namespace
}  // namespace zemkit
