// The player's controls that the viewer never sees, with the real window on a private X server:
// fullscreen under a window manager (openbox), and the chosen speeds and the pause. A run with
// speed changes and a pause shows the headless frames at its key waits, and its recording holds
// the headless tone log note for note, each note at its pitch and its length scaled by the speed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kit/battle_writer.h"
#include "tests/support/fixtures.h"
#include "tests/support/sample_data.h"
#include "tests/tools/child_process.h"
#include "tests/tools/player_window.h"
#include "tests/tools/tone_recording.h"

namespace {

#if defined(ZEM_PLAYER_PATH) && defined(ZEM_TEST_HAVE_X11)

namespace fs = std::filesystem;
using platform::headless::ToneRecord;

TEST(SdlPace, UnderAWindowManagerF11AndAltEnterFillTheScreenAndComeBack) {
  zemtest::TempDir dir;
  zemtest::FixtureSet set;
  set.player = 1;
  zemtest::WriteFixtureSet(dir.path(), set);
  const std::vector<zemtest::Frame> frames = zemtest::HeadlessKeyWaitFrames("");
  ASSERT_EQ(frames.size(), 1u);

  // 1600x1200 holds the picture twice over (1280x960), with bars of 160 and 120 around it.
  zemtest::XvfbServer server(1600, 1200);
  ZEM_SKIP_WITHOUT_X(server);
  if (zemtest::FindProgram("openbox").empty()) GTEST_SKIP() << "openbox is not installed";
  fs::create_directories(dir.File("wm"));
  zemtest::WindowManager manager(server.display(), dir.File("wm"));
  ASSERT_TRUE(manager.ok()) << manager.why();

  zemtest::Player player(server, dir.path());
  ASSERT_TRUE(player.windowFound()) << player.Log();
  const zemtest::Placement windowed{640, 480, 1, 0, 0};
  const zemtest::Placement filled{1600, 1200, 2, 160, 120};
  ASSERT_EQ(player.WaitForPicture(frames[0], windowed), 0) << "the window at 640x480";
  for (const char* key : {"F11", "alt+Return"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(player.Press(key));
    EXPECT_EQ(player.WaitForPicture(frames[0], filled), 0) << "the screen filled, twice over";
    ASSERT_TRUE(player.Press(key));
    EXPECT_EQ(player.WaitForPicture(frames[0], windowed), 0) << "the window back";
  }
  ASSERT_TRUE(player.Press("Escape"));
  const zemtest::ChildEnd end = player.WaitForEnd();
  EXPECT_TRUE(end.exited && end.status == 0);
}

// Waits until the file of the disk driver holds a sounding sample.
bool WaitForSound(const std::string& path, double bound_s = 60.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound_s);
  std::size_t looked = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::vector<int16_t> samples = zemtest::ReadRawSamples(path);
    for (std::size_t i = looked; i < samples.size(); ++i) {
      if (samples[i] != 0) return true;
    }
    looked = samples.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// About 5 s at normal pace, every note staccato (the torpedo is the first sound): its launch, the
// hit on the bare hull and the capture alarm, each note followed by its rest.
zem::BattleRecordFields StaccatoBattle() {
  zem::BattleRecordFields r = zemtest::SoundBattle();
  r.seed = 6;
  r.leftBayCount = 0;
  r.rightCrew = 10;
  return r;
}

TEST(SdlPace, SpeedsAndAPauseChangeNoFrameAtTheKeyWaitsAndNoNote) {
  zemtest::TempDir dir;
  zemtest::FixtureSet set;
  set.player = 1;
  set.battles = {StaccatoBattle()};
  zemtest::WriteFixtureSet(dir.path(), set);
  std::vector<ToneRecord> log;
  const std::vector<zemtest::Frame> frames = zemtest::HeadlessKeyWaitFrames("p ESC", &log);
  ASSERT_EQ(frames.size(), 3u);
  ASSERT_GT(log.size(), 200u);
  ASSERT_EQ(log.front().frequencyHz, 699) << "the torpedo launch is no longer the first sound";

  zemtest::XvfbServer server(1024, 768);
  ZEM_SKIP_WITHOUT_X(server);
  const std::string file = dir.File("disk.raw");
  zemtest::Player player(server, dir.path(), 1,
                         {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file});
  ASSERT_TRUE(player.windowFound()) << player.Log();
  ASSERT_EQ(player.WaitForPicture(frames[0]), 0) << "the browser is not shown";

  struct Step {
    const char* key;
    const char* title;
    double hold_s;  // how long the replay runs on so
  };
  // 4x through the approach and the first notes, then 1/2x, a pause, 2x and 1x.
  const Step steps[] = {{"F5", "ZEM (1/2x)", 0.6},
                        {"F9", "ZEM (1/2x, paused)", 0.0},
                        {"Pause", "ZEM (1/2x)", 0.2},
                        {"F7", "ZEM (2x)", 0.3},
                        {"F6", "ZEM", 0.0}};
  ASSERT_TRUE(player.Press("p"));
  ASSERT_TRUE(player.Press("F8"));
  EXPECT_TRUE(player.WaitForTitle("ZEM (4x)"));
  ASSERT_TRUE(WaitForSound(file)) << "no sound came";
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    ASSERT_TRUE(player.Press(step.key));
    EXPECT_TRUE(player.WaitForTitle(step.title)) << player.client().Title(player.window());
    if (std::string(step.title).find("paused") != std::string::npos) {
      // The picture holds still while paused.
      zemtest::WindowPixels before, after;
      ASSERT_TRUE(player.client().Capture(player.window(), before));
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      ASSERT_TRUE(player.client().Capture(player.window(), after));
      EXPECT_TRUE(before.rgb == after.rgb) << "the picture moved while paused";
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(step.hold_s));
  }
  ASSERT_EQ(player.WaitForPicture(frames[1], {}, 120.0), 0) << "the battle did not end as headless";
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const std::string recording = dir.File("recording.raw");
  fs::copy_file(file, recording);  // before a rest of the device can start the file afresh
  ASSERT_TRUE(player.Press("Escape"));
  EXPECT_EQ(player.WaitForPicture(frames[2]), 0) << "the browser did not come back";
  ASSERT_TRUE(player.Press("Escape"));
  const zemtest::ChildEnd end = player.WaitForEnd();
  EXPECT_TRUE(end.exited && end.status == 0) << player.Log();

  zemtest::CompareOptions paced;
  paced.speeds = {0.5, 1.0, 2.0, 4.0};
  paced.silencesMayGrow = true;
  const zemtest::Comparison comparison =
      zemtest::CompareWithLog(zemtest::ReadRawSamples(recording), log, paced);
  EXPECT_TRUE(comparison.same) << comparison.report;
  EXPECT_GT(comparison.notesCompared, 100);
  EXPECT_GE(comparison.notesAtSpeed.size(), 2u) << "the notes were all heard at one speed";
}

#else

TEST(SdlPace, NeedsTheSdlBackendAndX) {
  GTEST_SKIP() << "built without the SDL backend or Xlib";
}

#endif

}  // namespace
