// The launcher: its two files as the viewer reads them, and the start of the game folder's ZEM.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/fixtures.h"
#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/launch.h"
#include "viewer/startup/launch_marker.h"

namespace zemkit {
namespace {

namespace fs = std::filesystem;

std::string Text(const std::string& path) {
  const auto bytes = zemtest::ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

TEST(ZemkitLaunch, WritesTheDataPrefixAndTheHandOff) {
  zemtest::TempDir dir;
  fs::create_directories(dir.File("game"));
  fs::create_directories(dir.File("data dir"));
  PrepareLaunch(11, "data dir", "game");
  // The absolute path, with its separator and nothing after it.
  EXPECT_EQ(Text(dir.File("game/PATH.DAT")), dir.path() + "/data dir/");
  const auto handOff = zemtest::ReadFileBytes(dir.File("data dir/ZEMINIT.TMP"));
  ASSERT_EQ(handOff.size(), 4u);
  EXPECT_EQ(handOff[0] | (handOff[1] << 8), 11);
  EXPECT_EQ(static_cast<int16_t>(handOff[2] | (handOff[3] << 8)), zem::kLaunchMarker);
  // A prefix that already ends in a separator gets no second one.
  PrepareLaunch(2, dir.path() + "/data dir/", "game");
  EXPECT_EQ(Text(dir.File("game/PATH.DAT")), dir.path() + "/data dir/");

  EXPECT_THROW(PrepareLaunch(1, "missing", "game"), KitError);
  EXPECT_THROW(PrepareLaunch(1, "data dir", "missing"), KitError);
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ZemkitLaunch, StartsTheGameFoldersViewerInThatFolder) {
  zemtest::TempDir dir;
  fs::create_directories(dir.File("game"));
  fs::create_directories(dir.File("data"));
  // A stand-in viewer that records where it runs and what PATH.DAT says there, and ends with
  // a status of its own, which must become the launcher's.
  {
    std::ofstream zem(dir.File("game/ZEM"));
    zem << "#!/bin/sh\npwd > started.txt\ncat PATH.DAT >> started.txt\nexit 7\n";
  }
  fs::permissions(dir.File("game/ZEM"), fs::perms::owner_all);
  const std::string zemkit = ZEMKIT_PATH;
  EXPECT_EQ(Shell(zemkit + " launch --player 3 --data data --game game 2> check.txt"), 7);
  EXPECT_EQ(Text(dir.File("game/started.txt")), dir.path() + "/game\n" + dir.path() + "/data/");
  // The folder was checked first, and what the check found went to stderr, one finding a
  // line; the viewer started all the same.
  const std::string check = Text(dir.File("check.txt"));
  EXPECT_NE(check.find("zemkit launch: game/TECH.MOF: every screen: missing"), std::string::npos)
      << check;
  EXPECT_NE(check.find("zemkit launch: " + dir.path() + "/data/ZEM3.DAT: player 3: missing"),
            std::string::npos)
      << check;

  // Refused: a player outside 1..11 (unless --unchecked), a game folder without ZEM.
  EXPECT_EQ(Shell(zemkit + " launch --player 12 --data data --game game 2>/dev/null"), 1);
  EXPECT_EQ(Shell(zemkit + " launch --player 12 --unchecked --no-start --data data --game game"),
            0);
  const auto handOff = zemtest::ReadFileBytes(dir.File("data/ZEMINIT.TMP"));
  EXPECT_EQ(handOff[0], 12);
  fs::create_directories(dir.File("empty"));
  EXPECT_EQ(Shell(zemkit + " launch --player 1 --data data --game empty 2>/dev/null"), 1);
}

}  // namespace
}  // namespace zemkit
