// The moves in a replay in the player's window, under a window manager on a private X server:
// the keys the backend takes while a replay runs (Space, Right, Shift+Right, Left, End, Home),
// the step in the window's title, and the viewer's own keys (Esc) still reaching it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "kit/handoff_writer.h"
#include "tests/support/fixtures.h"
#include "tests/tools/player_window.h"

namespace {

#if defined(ZEM_PLAYER_PATH) && defined(ZEM_TEST_HAVE_X11) && defined(ZEM_DEMO_GAME_DIR)

namespace fs = std::filesystem;

// The step the title shows, or 0.
int TitleStep(const std::string& title) {
  std::smatch match;
  static const std::regex kStep(" - step ([0-9]+)");
  return std::regex_search(title, match, kStep) ? std::stoi(match[1]) : 0;
}

TEST(SdlSeek, TheWindowsKeysMoveInTheReplayAndTheTitleShowsTheStep) {
  zemtest::TempDir dir;
  const std::string game = dir.File("game");
  fs::copy(ZEM_DEMO_GAME_DIR, game, fs::copy_options::recursive);
  kit::WritePathDat(game, "data/");
  kit::WriteHandoff(game + "/data", 1);

  zemtest::XvfbServer server(1024, 768);
  ZEM_SKIP_WITHOUT_X(server);
  if (zemtest::FindProgram("openbox").empty()) GTEST_SKIP() << "openbox is not installed";
  fs::create_directories(dir.File("wm"));
  zemtest::WindowManager manager(server.display(), dir.File("wm"));
  ASSERT_TRUE(manager.ok()) << manager.why();

  zemtest::Player player(server, game);
  ASSERT_TRUE(player.windowFound()) << player.Log();
  ASSERT_TRUE(player.WaitForWholeTitle("ZEM")) << "the browser's title names no step";
  // Battle 11 of the demo runs its 2,000 steps: the replay lasts long enough to move in.
  for (int k = 1; k < 11; ++k) ASSERT_TRUE(player.Press("Down"));
  ASSERT_TRUE(player.Press("p"));
  const auto title = [&player] { return player.client().Title(player.window()); };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (TitleStep(title()) < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_GE(TitleStep(title()), 3) << title();

  ASSERT_TRUE(player.Press("space"));
  ASSERT_TRUE(player.WaitForTitle("ZEM (paused)")) << title();
  const int paused = TitleStep(title());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(TitleStep(title()), paused) << "the replay went on while paused";

  struct Move {
    const char* key;
    std::string title;
  };
  const Move moves[] = {
      {"Right", "ZEM (paused) - step " + std::to_string(paused + 1)},
      {"shift+Right", "ZEM (paused) - step " + std::to_string(paused + 11)},
      {"Left", "ZEM (paused) - step " + std::to_string(paused + 10)},
      {"End", "ZEM (paused) - step 2000 of 2000"},
      {"Right", "ZEM (paused) - step 2000 of 2000"},
      {"Home", "ZEM (paused) - step 1 of 2000"},
      {"Left", "ZEM (paused) - step 1 of 2000"},
      {"shift+Right", "ZEM (paused) - step 11 of 2000"},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE(move.key);
    ASSERT_TRUE(player.Press(move.key));
    EXPECT_TRUE(player.WaitForWholeTitle(move.title)) << title();
  }

  // Going on, the steps count up from there; Esc still ends the replay.
  ASSERT_TRUE(player.Press("space"));
  EXPECT_TRUE(player.WaitForTitle("ZEM")) << title();
  const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (TitleStep(title()) <= 12 && std::chrono::steady_clock::now() < later) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_GT(TitleStep(title()), 12) << title();
  ASSERT_TRUE(player.Press("Escape"));
  EXPECT_TRUE(player.WaitForWholeTitle("ZEM")) << "back in the browser: " << title();
  ASSERT_TRUE(player.Press("Escape"));
  const zemtest::ChildEnd end = player.WaitForEnd();
  EXPECT_TRUE(end.exited && end.status == 0) << player.Log();
}

#endif

}  // namespace
