// The ZEM program with its real window, on a private X server: keys sent as a player would,
// the window's pixels compared with the frames the headless backend presents at the same key
// waits, and every way the run ends from outside leading through the companion with status 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/tools/child_process.h"
#include "tests/tools/player_window.h"
#include "viewer/startup/launch_marker.h"

namespace {

#ifdef ZEM_PLAYER_PATH

namespace fs = std::filesystem;
using zemtest::Frame;
using zemtest::HeadlessKeyWaitFrames;
using zemtest::Placement;
using zemtest::Player;

// A companion that leaves a mark, so a test can tell the run ended by the hand-off.
constexpr const char* kMarkingCompanion = "#!/bin/sh\n: > handed-off\nexit 0\n";

void WriteMarkingCompanion(const std::string& dir) {
  const fs::path path = fs::path(dir) / "TOKSTUB";
  std::ofstream(path, std::ios::trunc) << kMarkingCompanion;
  fs::permissions(path, fs::perms::owner_all);
}

bool HandedOff(const zemtest::TempDir& dir) {
  return fs::exists(dir.File("handed-off"));
}

zemtest::FixtureSet PlayerOneFixture() {
  zemtest::FixtureSet set;
  set.player = 1;  // a ship battle, then a planet battle
  return set;
}

#ifdef ZEM_TEST_HAVE_X11

TEST(SdlPlayer, WindowShowsTheHeadlessFramesAndEscEndsThroughTheCompanion) {
  zemtest::TempDir dir;
  zemtest::WriteFixtureSet(dir.path(), PlayerOneFixture());
  WriteMarkingCompanion(dir.path());
  // Browser at battle 1, at battle 2, and again after Esc has left the replay of battle 2.
  const std::vector<Frame> frames = HeadlessKeyWaitFrames("DOWN p ESC@1");
  ASSERT_EQ(frames.size(), 3u);
  fs::remove(dir.File("handed-off"));

  zemtest::XvfbServer server(1024, 768);
  ZEM_SKIP_WITHOUT_X(server);
  Player player(server, dir.path());
  ASSERT_TRUE(player.windowFound()) << "no window titled ZEM\n" << player.Log();

  EXPECT_EQ(player.WaitForPicture(frames[0]), 0) << "browser at battle 1";
  ASSERT_TRUE(player.Press("Down"));
  EXPECT_EQ(player.WaitForPicture(frames[1]), 0) << "browser at battle 2";
  ASSERT_TRUE(player.Press("p"));
  EXPECT_TRUE(player.WaitForChange(frames[1])) << "the replay did not start";
  ASSERT_TRUE(player.Press("Escape"));
  EXPECT_EQ(player.WaitForPicture(frames[2]), 0) << "browser after leaving the replay";
  ASSERT_TRUE(player.Press("Escape"));

  const zemtest::ChildEnd end = player.WaitForEnd();
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_TRUE(HandedOff(dir));
}

TEST(SdlPlayer, EndingFromOutsideGoesThroughTheCompanion) {
  struct Case {
    const char* what;
    bool duringReplay;  // ended while a battle replays, not while the browser waits
    void (*end)(Player&);
  };
  const auto close = [](Player& p) { p.client().RequestClose(p.window()); };
  const Case cases[] = {
      {"window closed in the browser", false, close},
      {"window closed during the replay", true, close},
      {"SIGINT in the browser", false, [](Player& p) { kill(p.pid(), SIGINT); }},
      {"SIGINT during the replay", true, [](Player& p) { kill(p.pid(), SIGINT); }},
      {"SIGTERM in the browser", false, [](Player& p) { kill(p.pid(), SIGTERM); }},
  };
  zemtest::TempDir dir;
  zemtest::WriteFixtureSet(dir.path(), PlayerOneFixture());
  WriteMarkingCompanion(dir.path());
  const std::vector<Frame> frames = HeadlessKeyWaitFrames("");
  ASSERT_EQ(frames.size(), 1u);

  zemtest::XvfbServer server(1024, 768);
  ZEM_SKIP_WITHOUT_X(server);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir.File("handed-off"));
    Player player(server, dir.path());
    ASSERT_TRUE(player.windowFound()) << player.Log();
    ASSERT_EQ(player.WaitForPicture(frames[0]), 0) << "the browser is not waiting";
    if (c.duringReplay) {
      ASSERT_TRUE(player.Press("p"));
      ASSERT_TRUE(player.WaitForChange(frames[0])) << "the replay did not start";
    }
    c.end(player);
    const zemtest::ChildEnd end = player.WaitForEnd();
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(HandedOff(dir));
  }
}

TEST(SdlPlayer, PictureScalesByWholeFactorsWithBlackBarsAround) {
  zemtest::TempDir dir;
  zemtest::WriteFixtureSet(dir.path(), PlayerOneFixture());
  const std::vector<Frame> frames = HeadlessKeyWaitFrames("");
  ASSERT_EQ(frames.size(), 1u);

  zemtest::XvfbServer server(2000, 1500);
  ZEM_SKIP_WITHOUT_X(server);
  Player player(server, dir.path(), 2);
  ASSERT_TRUE(player.windowFound()) << player.Log();
  EXPECT_EQ(player.WaitForPicture(frames[0], {1280, 960, 2, 0, 0}), 0)
      << "opened at twice the size";

  // Resized as a user or window manager would: the largest whole factor that fits, centred.
  struct Case {
    int width, height;
    Placement placement;
  };
  const Case cases[] = {
      {1500, 1000, {1500, 1000, 2, 110, 20}},
      {1300, 1450, {1300, 1450, 2, 10, 245}},
      {1920, 1440, {1920, 1440, 3, 0, 0}},
      {700, 500, {700, 500, 1, 30, 10}},
      // Below the minimum size (no window manager here keeps it): never scaled by a fraction,
      // the picture stays one to one, centred, its edges cut off.
      {400, 300, {400, 300, 1, -120, -90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    player.client().Resize(player.window(), c.width, c.height);
    EXPECT_EQ(player.WaitForPicture(frames[0], c.placement), 0);
  }
}

#endif  // ZEM_TEST_HAVE_X11

TEST(SdlPlayer, WrongMarkerHandsOffWithoutOpeningAWindow) {
  zemtest::TempDir dir;
  zemtest::FixtureSet set = PlayerOneFixture();
  set.marker = zem::kLaunchMarker ^ 1;
  zemtest::WriteFixtureSet(dir.path(), set);
  WriteMarkingCompanion(dir.path());
  // No display at all: opening a window would fail and end the run with a non-zero status.
  const zemtest::ChildEnd end = zemtest::RunChild(
      {ZEM_PLAYER_PATH}, dir.path(), {"DISPLAY", "WAYLAND_DISPLAY"}, 20.0, dir.File("zem.log"));
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_TRUE(HandedOff(dir));
}

std::string Text(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// No display at all: not DISPLAY, not WAYLAND_DISPLAY, and no video driver asked for.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                             "SDL_AUDIODRIVER=dummy"};
constexpr const char* kNoDisplayWords = "cannot open the window: no display can be reached";

TEST(SdlPlayer, WithoutADisplayTheStartEndsOnTheTerminal) {
  zemtest::TempDir dir;
  zemtest::WriteFixtureSet(dir.path(), PlayerOneFixture());
  WriteMarkingCompanion(dir.path());
  const zemtest::ChildEnd end =
      zemtest::RunChild({ZEM_PLAYER_PATH}, dir.path(), kNoDisplay, 20.0, dir.File("zem.log"));
  EXPECT_TRUE(end.exited) << "still running without a window";
  EXPECT_NE(end.status, 0);
  EXPECT_NE(Text(dir.File("zem.log")).find(kNoDisplayWords), std::string::npos)
      << Text(dir.File("zem.log"));
  EXPECT_FALSE(HandedOff(dir));

#ifdef ZEM_ZEMKIT_PATH
  // Started by the launcher from its game folder: the same end, and the launcher's status.
  fs::copy_file(ZEM_PLAYER_PATH, dir.File("ZEM"));
  const zemtest::ChildEnd launched = zemtest::RunChild(
      {ZEM_ZEMKIT_PATH, "launch", "--player", "1", "--data", dir.path(), "--game", dir.path()},
      dir.path(), kNoDisplay, 20.0, dir.File("launch.log"));
  EXPECT_TRUE(launched.exited) << "still running without a window";
  EXPECT_EQ(launched.status, end.status);
  EXPECT_NE(Text(dir.File("launch.log")).find(kNoDisplayWords), std::string::npos)
      << Text(dir.File("launch.log"));
#endif
}

TEST(SdlPlayer, AVideoDriverAskedForByNameIsTakenEvenWithoutADisplay) {
  zemtest::TempDir dir;
  zemtest::WriteFixtureSet(dir.path(), PlayerOneFixture());
  WriteMarkingCompanion(dir.path());
  const pid_t pid = zemtest::StartChild(
      {ZEM_PLAYER_PATH}, dir.path(),
      {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"},
      dir.File("zem.log"));
  // It runs on; ended from outside, it ends the orderly way.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "it ended: " << Text(dir.File("zem.log"));
  kill(pid, SIGTERM);
  const zemtest::ChildEnd end = zemtest::WaitChild(pid, 20.0);
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_TRUE(HandedOff(dir));
}

TEST(SdlPlayer, StartedByHandItSaysHowToStartItAndEndsThroughTheCompanion) {
  // A folder without the launcher's files: ZEM started by hand, with no argument (as a launcher
  // starts it), prints the version and how to start it.
  zemtest::TempDir dir;
  WriteMarkingCompanion(dir.path());
  const zemtest::ChildEnd end =
      zemtest::RunChild({ZEM_PLAYER_PATH}, dir.path(), kNoDisplay, 20.0, dir.File("zem.log"));
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_TRUE(HandedOff(dir));
  EXPECT_EQ(Text(dir.File("zem.log")),
            "ZEM: version 3.00, not started by its launcher (\"ZEMINIT.TMP\" is empty or was "
            "missing), ends at once; start it with: zemkit launch --player N --data DIR --game "
            "DIR\n");
  // The missing launcher's files were created empty, as every missing file is.
  EXPECT_TRUE(zemtest::ReadFileBytes(dir.File("PATH.DAT")).empty());
  EXPECT_TRUE(zemtest::ReadFileBytes(dir.File("ZEMINIT.TMP")).empty());
}

#else

TEST(SdlPlayer, NeedsTheSdlBackend) {
  GTEST_SKIP() << "built without the SDL backend";
}

#endif  // ZEM_PLAYER_PATH

}  // namespace
