// The player's sound while ZEM replays a battle in its window on a private X server, through two
// real sound paths: a PulseAudio server of the test's own, recorded from its null sink's monitor
// with parec, and SDL's disk driver. The recording, split into notes, is the headless tone log of
// the same battle note for note: every note at its pitch within 1% and its length within a timer
// period, every explicit rest within a period, none missing, and no silence inside a string.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kit/battle_writer.h"
#include "tests/support/fixtures.h"
#include "tests/support/sample_data.h"
#include "tests/tools/child_process.h"
#include "tests/tools/player_window.h"
#include "tests/tools/pulse_server.h"
#include "tests/tools/tone_recording.h"

namespace {

#if defined(ZEM_PLAYER_PATH) && defined(ZEM_TEST_HAVE_X11)

namespace fs = std::filesystem;
using platform::headless::ToneRecord;

// What the battle's log must hold for the comparison to mean something.
void ExpectEveryKindOfSound(const std::vector<ToneRecord>& log) {
  const auto first = [&log](auto is) {
    return std::find_if(log.begin(), log.end(), [&](const ToneRecord& t) { return is(t); });
  };
  const auto torpedo = first([](const ToneRecord& t) { return t.frequencyHz == 699; });
  ASSERT_NE(torpedo, log.end()) << "no torpedo launch";
  const auto beforeTorpedo = [&](int frequencyHz, int periods) {
    return std::any_of(log.begin(), torpedo, [&](const ToneRecord& t) {
      return (frequencyHz == 0 ? t.frequencyHz > 0 && t.frequencyHz < 200
                               : t.frequencyHz == frequencyHz) &&
             t.periods == periods;
    });
  };
  EXPECT_TRUE(beforeTorpedo(1760, 6)) << "no beam shot at normal articulation";
  EXPECT_TRUE(beforeTorpedo(0, 6)) << "no hit on the bare hull at normal articulation";
  EXPECT_TRUE(std::any_of(torpedo, log.end(), [](const ToneRecord& t) {
    return t.frequencyHz == 1047 && t.periods == 4;
  })) << "no staccato capture alarm";
}

enum class SoundPath { kPulseAudio, kDiskDriver };

void PlayTheBattleAndCompare(SoundPath path) {
  zemtest::TempDir dir;
  zemtest::FixtureSet set;
  set.player = 1;
  set.battles = {zemtest::SoundBattle()};
  zemtest::WriteFixtureSet(dir.path(), set);
  // The browser, the end of the battle, the browser again.
  std::vector<ToneRecord> log;
  const std::vector<zemtest::Frame> frames = zemtest::HeadlessKeyWaitFrames("p ESC", &log);
  ASSERT_EQ(frames.size(), 3u);
  ExpectEveryKindOfSound(log);

  zemtest::XvfbServer server(1024, 768);
  ZEM_SKIP_WITHOUT_X(server);
  const std::string recording = dir.File("recording.raw");
  std::unique_ptr<zemtest::PulseServer> pulse;
  std::vector<std::string> environment;
  if (path == SoundPath::kPulseAudio) {
    pulse = std::make_unique<zemtest::PulseServer>(dir.path());
    if (!pulse->ok() && zemtest::FindProgram("pulseaudio").empty()) {
      GTEST_SKIP() << pulse->why();
    }
    ASSERT_TRUE(pulse->ok()) << pulse->why();
    ASSERT_TRUE(pulse->StartRecording(recording));
    environment = pulse->ClientEnvironment();
  } else {
    environment = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + dir.File("disk.raw")};
  }

  zemtest::Player player(server, dir.path(), 1, environment);
  ASSERT_TRUE(player.windowFound()) << player.Log();
  ASSERT_EQ(player.WaitForPicture(frames[0]), 0) << "the browser is not shown";
  if (pulse) {
    // A long key wait closes the device; the battle's first notes open it again and lose none.
    bool rested = false;
    for (int i = 0; i < 200 && !rested; ++i) {
      rested = pulse->PlayingStreams() == 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_TRUE(rested) << "the device stayed open in the browser's key wait";
  }
  ASSERT_TRUE(player.Press("p"));
  ASSERT_EQ(player.WaitForPicture(frames[1], {}, 120.0), 0) << "the battle did not end as headless";
  // The last notes are heard a latency after the picture.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  if (path == SoundPath::kDiskDriver) {
    // Taken now: a device that rests in a long key wait starts its file afresh when it opens.
    fs::copy_file(dir.File("disk.raw"), recording);
  }
  ASSERT_TRUE(player.Press("Escape"));
  EXPECT_EQ(player.WaitForPicture(frames[2]), 0) << "the browser did not come back";
  ASSERT_TRUE(player.Press("Escape"));
  const zemtest::ChildEnd end = player.WaitForEnd();
  EXPECT_TRUE(end.exited && end.status == 0) << player.Log();
  if (pulse) pulse->StopRecording();

  const zemtest::Comparison comparison =
      zemtest::CompareWithLog(zemtest::ReadRawSamples(recording), log);
  const std::string serverLog = pulse ? pulse->Diagnosis() + "\n" : std::string();
  EXPECT_TRUE(comparison.same) << comparison.report << serverLog << player.Log();
  EXPECT_GT(comparison.notesCompared, 100);
  EXPECT_GT(comparison.restsCompared, 100);
}

TEST(SdlBattleSound, ThroughPulseAudioTheRecordingIsTheToneLogNoteForNote) {
  PlayTheBattleAndCompare(SoundPath::kPulseAudio);
}

TEST(SdlBattleSound, ThroughTheDiskDriverTheRecordingIsTheToneLogNoteForNote) {
  PlayTheBattleAndCompare(SoundPath::kDiskDriver);
}

#else

TEST(SdlBattleSound, NeedsTheSdlBackendAndX) {
  GTEST_SKIP() << "built without the SDL backend or Xlib";
}

#endif

}  // namespace
