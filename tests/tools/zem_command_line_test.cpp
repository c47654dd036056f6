// ZEM --help and --version answer wherever they are run, in a game folder its launcher prepared
// or in an empty one, without a display, and change no file; with no argument the viewer starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/support/fixtures.h"
#include "tests/tools/child_process.h"

namespace {

namespace fs = std::filesystem;

#ifdef ZEM_PLAYER_PATH

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    names.insert(fs::relative(entry.path(), dir).string());
  }
  return names;
}

std::string Text(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                             "SDL_AUDIODRIVER=dummy"};

TEST(ZemCommandLine, HelpAndVersionAnswerInAnyFolderAndChangeNothing) {
  zemtest::TempDir scratch;
  const std::string game = scratch.File("game");
  const std::string empty = scratch.File("empty");
  fs::create_directory(game);
  fs::create_directory(empty);
  zemtest::FixtureSet set;
  set.player = 1;
  zemtest::WriteFixtureSet(game, set);  // the launcher's files, with the right marker
  for (const std::string& dir : {game, empty}) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(dir + " " + option);
      const auto before = Names(dir);
      const std::string log = scratch.File("log.txt");
      const zemtest::ChildEnd end =
          zemtest::RunChild({ZEM_PLAYER_PATH, option}, dir, kNoDisplay, 10, log);
      ASSERT_TRUE(end.exited);
      EXPECT_EQ(end.status, 0) << Text(log);
      EXPECT_EQ(Text(log).rfind("ZEM 3.00\n", 0), 0u) << Text(log);
      if (std::string(option) == "--help") {
        EXPECT_NE(Text(log).find("zemkit launch --player N --data DIR --game DIR"),
                  std::string::npos);
      }
      EXPECT_EQ(Names(dir), before);
    }
  }
  // Without an argument the viewer starts as its launcher expects: here it reads the launcher's
  // files and then needs the display it does not have.
  const zemtest::ChildEnd start =
      zemtest::RunChild({ZEM_PLAYER_PATH}, game, kNoDisplay, 10, scratch.File("start.txt"));
  ASSERT_TRUE(start.exited);
  EXPECT_NE(start.status, 0);
  EXPECT_NE(Text(scratch.File("start.txt")).find("no display can be reached"), std::string::npos)
      << Text(scratch.File("start.txt"));
}

#endif  // ZEM_PLAYER_PATH

}  // namespace
