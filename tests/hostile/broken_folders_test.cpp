// The three tools around the viewer over game folders broken in one way each: zemkit check, the
// battle report and the headless viewer end with their own status and a message naming the file,
// none blocks on a FIFO or aborts, and none changes a file (the headless viewer may only create
// the missing files the viewer itself creates, empty, and its scratch picture file).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/battle_writer.h"
#include "kit/bytes.h"
#include "tests/support/fixtures.h"
#include "tests/tools/child_process.h"

namespace zem {
namespace {

namespace fs = std::filesystem;

// The fixture set for player 3 in GAME, its data in GAME/data, and a stand-in ZEM.
struct Game {
  std::string dir;
  std::string Data(const std::string& name) const { return dir + "/data/" + name; }
  std::string File(const std::string& name) const { return dir + "/" + name; }
};

struct Expect {
  int status;
  std::string says;  // a part of what the program writes (standard output and error)
};

struct BrokenCase {
  const char* what;
  std::function<void(const Game&)> breakIt;
  Expect check;
  Expect report;
  Expect headless;
  // Files the headless viewer creates, empty, as the viewer's rule does.
  std::set<std::string> viewerCreates = {};
  bool fifo = false;  // every run must end in under a second
};

void Fifo(const std::string& path) {
  fs::remove(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
}

void Directory(const std::string& path) {
  fs::remove(path);
  fs::create_directory(path);
}

void Loop(const std::string& path) {
  fs::remove(path);
  fs::create_symlink(path + ".loop", path);
  fs::create_symlink(path, path + ".loop");
}

// The fixture's two battles, the second changed; the launcher writes a picture for a planet too.
void Battles(const Game& g, int count, const std::function<void(BattleRecordFields&)>& second) {
  BattleRecordFields planet = zemtest::PlanetBattle(3);
  planet.rightPicture = 2;
  second(planet);
  kit::WriteFileBytes(g.Data("ZEM3.DAT"),
                      kit::EncodeBattleFile(count, {zemtest::ShipBattle(3), planet}));
}

constexpr int kFatal = 1;  // the fatal-error stop's status after its key
const std::string kNoKey = "the key script ran out";

const std::vector<BrokenCase>& Cases() {
  static const std::vector<BrokenCase> cases = {
      {"a sound folder",
       [](const Game&) {},
       {0, "no findings"},
       {0, "\"battle\":2,"},
       {0, "handed off"}},
      {"a battle file that is a FIFO",
       [](const Game& g) { Fifo(g.Data("ZEM3.DAT")); },
       {1, "ZEM3.DAT: player 3: a FIFO (named pipe), not a regular file"},
       {4, "data/ZEM3.DAT is a FIFO (named pipe), not a regular file"},
       {kFatal, "Disk not ready"},
       {},
       true},
      {"a font that is a FIFO",
       [](const Game& g) { Fifo(g.File("TECH.MOF")); },
       {1, "TECH.MOF: every screen: a FIFO (named pipe), not a regular file"},
       {1, "Disk not ready"},
       {kFatal, "Disk not ready"},
       {},
       true},
      {"a battle file that is a directory",
       [](const Game& g) { Directory(g.Data("ZEM3.DAT")); },
       {1, "ZEM3.DAT: player 3: a directory, not a regular file"},
       {4, "data/ZEM3.DAT is a directory, not a regular file"},
       {kFatal, "Permission denied"}},
      {"a battle file that is a loop of symbolic links",
       [](const Game& g) { Loop(g.Data("ZEM3.DAT")); },
       {1, "ZEM3.DAT: player 3: a loop of symbolic links"},
       {4, "data/ZEM3.DAT is a loop of symbolic links, not a regular file"},
       {kFatal, "Path not found"}},
      {"every file name in lower case",
       [](const Game& g) {
         for (const char* name : {"data/ZEM3.DAT", "data/ZEMINIT.TMP", "TECH.MOF", "RESOURCE.PLN",
                                  "BEAMSPEC.DAT", "TORPSPEC.DAT", "PATH.DAT"}) {
           std::string lower = name;
           for (char& c : lower) c = static_cast<char>(std::tolower(c));
           fs::rename(g.File(name), g.File(lower));
         }
       },
       {0, "no findings"},
       {0, "\"battle\":2,"},
       {0, "handed off"}},
      {"an empty battle file",
       [](const Game& g) { kit::WriteFileBytes(g.Data("ZEM3.DAT"), {}); },
       {1, "ZEM3.DAT: player 3: size: 0 bytes, too short for the count"},
       {3, "data/ZEM3.DAT holds no battles (0 bytes, no count)"},
       {kFatal, "Bad record number"}},
      {"a count of -1",
       [](const Game& g) { Battles(g, -1, [](BattleRecordFields&) {}); },
       {1, "count = -1: player 3 has no battles to step through"},
       {3, "data/ZEM3.DAT holds no battles (count -1)"},
       {0, "handed off"}},
      {"a battle that stops before its first step",
       [](const Game& g) { Battles(g, 2, [](BattleRecordFields& r) { r.leftPicture = 999; }); },
       {1, "battle 2 (\"Tessaly\"): leftPicture: picture 999 is beyond the archive"},
       {1, "{\"battle\":2,\"steps\":0,\"draws\":0,"},
       {0, "handed off"}},
      {"a missing archive",
       [](const Game& g) { fs::remove(g.File("RESOURCE.PLN")); },
       {1, "RESOURCE.PLN: every screen: missing"},
       {1, "Illegal function call"},
       {kFatal, "Illegal function call"},
       {"RESOURCE.PLN"}},
      {"a missing torpedo table",
       [](const Game& g) { fs::remove(g.File("TORPSPEC.DAT")); },
       {1, "TORPSPEC.DAT: battles 1, 2: missing"},
       {0, "TORPSPEC.DAT in the current folder is empty or was missing"},
       {0, "handed off"},
       {"TORPSPEC.DAT"}},
      {"a crew below 0",
       [](const Game& g) { Battles(g, 2, [](BattleRecordFields& r) { r.leftCrew = -300; }); },
       {1, "leftCrew = -300 is below 0"},
       {0, "\"battle\":2,"},
       {0, "handed off"}},
  };
  return cases;
}

struct FileState {
  std::vector<uint8_t> bytes;
  int64_t modifiedNs = 0;
  bool operator==(const FileState&) const = default;
};

// Every regular file under `root` (symbolic links and FIFOs are looked at, never opened).
std::map<std::string, FileState> Snapshot(const std::string& root) {
  std::map<std::string, FileState> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_symlink() || !entry.is_regular_file()) continue;
    struct stat info {};
    stat(entry.path().c_str(), &info);
    files[fs::relative(entry.path(), root)] = {
        zemtest::ReadFileBytes(entry.path()),
        static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
  }
  return files;
}

std::string Text(const std::string& path) {
  const auto bytes = zemtest::ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

void RunTool(const BrokenCase& c, const char* tool, const std::vector<std::string>& argv,
             const Expect& expect, const std::set<std::string>& mayCreate) {
  SCOPED_TRACE(std::string(c.what) + ", " + tool);
  zemtest::TempDir scratch;
  const Game game{scratch.File("game")};
  fs::create_directory(game.dir);
  zemtest::FixtureSet set;
  set.dataDir = "data";
  zemtest::WriteFixtureSet(game.dir, set);
  Battles(game, 2, [](BattleRecordFields&) {});
  std::ofstream(game.File("ZEM")) << "#!/bin/sh\nexit 0\n";
  fs::permissions(game.File("ZEM"), fs::perms::owner_all);
  c.breakIt(game);
  const auto before = Snapshot(game.dir);

  const std::string log = scratch.File("log.txt");
  const auto start = std::chrono::steady_clock::now();
  const zemtest::ChildEnd end = zemtest::RunChild(argv, game.dir, {}, 10, log);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::string said = Text(log);
  ASSERT_FALSE(end.timedOut) << said;
  ASSERT_TRUE(end.exited) << "ended by a signal:\n" << said;
  EXPECT_EQ(end.status, expect.status) << said;
  EXPECT_NE(said.find(expect.says), std::string::npos) << "does not say: " << expect.says << "\n"
                                                       << said;
  if (c.fifo) {
    EXPECT_LT(seconds, 1.0);
  }

  const auto after = Snapshot(game.dir);
  for (const auto& [name, state] : after) {
    const auto old = before.find(name);
    if (old == before.end()) {
      EXPECT_TRUE(mayCreate.count(name)) << name << " was created";
      EXPECT_TRUE(state.bytes.empty()) << name;
    } else {
      EXPECT_TRUE(state == old->second) << name << " changed";
    }
  }
  for (const auto& [name, state] : before) EXPECT_TRUE(after.count(name)) << name << " is gone";
}

TEST(BrokenFolders, EveryToolEndsWithItsStatusAndChangesNoFile) {
  for (const BrokenCase& c : Cases()) {
    RunTool(c, "check", {ZEMKIT_PATH, "check", "."}, c.check, {});
    RunTool(c, "report", {ZEM_REPORT_PATH, "--player", "3", "data/ZEM3.DAT"}, c.report, {});
    // The viewer leaves its scratch picture file behind once it has drawn a picture.
    std::set<std::string> viewer = c.viewerCreates;
    viewer.insert("temp.pln");
    RunTool(c, "headless", {ZEM_HEADLESS_PATH, "--keys", "P SPACE ESC"}, c.headless, viewer);
  }
}

}  // namespace
}  // namespace zem

namespace zem {
namespace {

// The kit writes only regular files: a FIFO, a directory or a loop where its output goes is
// refused at once (status 4, the file named), and the launcher does the same for PATH.DAT.
TEST(BrokenFolders, TheKitWritesOnlyRegularFiles) {
  struct Target {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* says;
  };
  const Target targets[] = {
      {"a FIFO", [](const std::string& p) { Fifo(p); }, "a FIFO (named pipe), not a regular file"},
      {"a directory", [](const std::string& p) { Directory(p); },
       "a directory, not a regular file"},
      {"a loop", [](const std::string& p) { Loop(p); }, "a loop of symbolic links"},
  };
  const std::string battles = std::string(ZEM_SOURCE_DIR) + "/demo/battles.toml";
  for (const Target& t : targets) {
    zemtest::TempDir scratch;
    fs::create_directory(scratch.File("data"));
    t.make(scratch.File("out.dat"));
    t.make(scratch.File("PATH.DAT"));
    const std::vector<std::vector<std::string>> runs = {
        {ZEMKIT_PATH, "battles", battles, "-o", "out.dat"},
        {ZEMKIT_PATH, "launch", "--player", "1", "--data", "data", "--game", ".", "--no-start"},
    };
    for (const auto& argv : runs) {
      SCOPED_TRACE(std::string(t.what) + ": zemkit " + argv[1]);
      const auto start = std::chrono::steady_clock::now();
      const zemtest::ChildEnd end =
          zemtest::RunChild(argv, scratch.path(), {}, 10, scratch.File("log.txt"));
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const std::string said = Text(scratch.File("log.txt"));
      ASSERT_TRUE(end.exited) << said;
      EXPECT_EQ(end.status, 4) << said;
      EXPECT_NE(said.find(t.says), std::string::npos) << said;
      EXPECT_LT(seconds, 1.0);
    }
  }
}

}  // namespace
}  // namespace zem
