// Moves in a replay, in real runs of the viewer on the headless backend: for battles of the demo
// and of the generator, and steps across each battle, the frames and tones after a move (started
// with --seek, or asked for while the replay plays or is paused, forward and back) are the
// unbroken replay's from that step on, and the pacing clock reads what it read there.
#include <gtest/gtest.h>

#if defined(ZEM_DEMO_GAME_DIR) && defined(ZEM_BATTLEGEN_PATH)

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/common/frame_log.h"
#include "platform/common/pacing.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/replay.h"
#include "tests/support/fixtures.h"
#include "tools/headless/headless_runner.h"
#include "viewer/combat/combat.h"

namespace {

namespace fs = std::filesystem;

// What the step hook saw in the run now going: the clock at each step the loop ran (the
// controller calls it on with the step about to run, after its moves), and the frames and tones
// there were when a move had just been made.
struct Watch {
  std::map<int, double> clockAtStep;
  std::vector<std::string> frames;
  // Set by a case: the move to ask for at a step, and where the run stood just after it.
  int askAt = 0;
  bool pauseFirst = false;
  platform::SeekRequest move;
  bool asked = false;
  bool moved = false;
  int idleCalls = 0;
  std::size_t framesAtMove = 0;
  std::size_t tonesAtMove = 0;
  int stepAfterMove = 0;
  double clockAfterMove = 0;
  // Moves from the key script: the move is where the steps jump.
  bool byKeys = false;
  int lastStep = 0;
};
Watch watch;

void OnStep(zem::i16 step) {
  const double now = platform::pacing::VirtualSeconds();
  if (watch.byKeys && watch.lastStep > 0 && step != watch.lastStep + 1) watch.asked = true;
  watch.lastStep = step;
  if (watch.asked && !watch.moved) {
    watch.moved = true;
    watch.framesAtMove = watch.frames.size();
    watch.tonesAtMove = platform::headless::Tones().size();
    watch.stepAfterMove = step;
    watch.clockAfterMove = now;
  }
  watch.clockAtStep.emplace(step, now);
  if (watch.askAt == step && !watch.asked) {
    watch.asked = true;
    platform::RequestSeek(watch.pauseFirst ? platform::SeekRequest{platform::SeekKind::kPause, 0}
                                           : watch.move);
  }
}

// Installed before the first run of the process: the controller calls it on.
const bool kWatching = (zem::stepStartObserver = &OnStep, true);

struct ReplayRun {
  std::vector<std::string> frames;
  std::vector<platform::headless::ToneRecord> tones;
  std::map<int, double> clockAtStep;
  int status = -1;
};

ReplayRun Replay(const std::string& game, int battle, int seekStep = 0,
                 const std::string& moreKeys = "") {
  watch.clockAtStep.clear();
  watch.frames.clear();
  runner::HeadlessOptions options;
  options.directory = game;
  options.player = 1;
  options.dataDir = "data";
  std::string keys;
  for (int k = 1; k < battle; ++k) keys += "DOWN ";
  options.keys = keys + "P " + moreKeys;
  options.seekStep = seekStep;
  options.onFrame = [](const uint8_t* attributes, const int32_t* palette, double t) {
    watch.frames.push_back(platform::FrameLogLine(attributes, palette, t, platform::ReplayStep()));
  };
  const runner::HeadlessResult result = runner::RunHeadless(options);
  EXPECT_TRUE(result.error.empty()) << result.error;
  EXPECT_TRUE(result.fatalMessage.empty()) << result.fatalMessage;
  return ReplayRun{watch.frames, result.tones, watch.clockAtStep, result.status};
}

int StepOf(const std::string& frameLine) {
  return std::stoi(frameLine.substr(frameLine.rfind(' ') + 1));
}

// The game folder of the demo, with its battles or the generator's.
std::string MakeGame(const zemtest::TempDir& dir, int generatorSeed) {
  const std::string game = dir.File("game");
  fs::copy(ZEM_DEMO_GAME_DIR, game, fs::copy_options::recursive);
  if (generatorSeed > 0) {
    const std::string command = std::string("'") + ZEM_BATTLEGEN_PATH +
                                "' --mix realistic --count 3 --seed " +
                                std::to_string(generatorSeed) + " -o '" + game + "/data/ZEM1.DAT'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  }
  return game;
}

enum class How { kStartAt, kWhilePlaying, kWhilePaused };
const char* Name(How how) {
  return how == How::kStartAt ? "--seek" : how == How::kWhilePlaying ? "playing" : "paused";
}

// Where a case goes: a step of the battle, from its steps and its first sound.
enum class Where { kFirst, kMiddle, kLast, kBeforeFirstSound, kOneBack, kTenForward };

struct Case {
  How how;
  Where where;
  int askAt;  // the step at which the move is asked for (kStartAt: none)
};

struct Battle {
  int generatorSeed;  // 0: the demo's battles
  int battle;
};

// The unbroken replay of the battle, in its own game folder.
class SeekTest : public ::testing::TestWithParam<Battle> {
 protected:
  void SetUp() override {
    game = MakeGame(dir, GetParam().generatorSeed);
    watch = Watch{};
    unbroken = Replay(game, GetParam().battle);
    ASSERT_FALSE(unbroken.clockAtStep.empty()) << "no replay ran";
    steps = unbroken.clockAtStep.rbegin()->first;
  }
  // The unbroken replay's frames from the first presented in `step` on.
  std::vector<std::string> FramesFrom(int step) const {
    const auto from = std::find_if(unbroken.frames.begin(), unbroken.frames.end(),
                                   [step](const std::string& f) { return StepOf(f) >= step; });
    return {from, unbroken.frames.end()};
  }
  zemtest::TempDir dir;
  std::string game;
  ReplayRun unbroken;
  int steps = 0;
};

TEST_P(SeekTest, AfterAMoveTheReplayIsTheUnbrokenOnesFromThatStep) {
  // The step in which the first tone of the replay starts: a move to it lands just before it.
  int firstSound = 1;
  for (const auto& [step, clock] : unbroken.clockAtStep) {
    if (!unbroken.tones.empty() && clock <= unbroken.tones.front().startSeconds) firstSound = step;
  }
  const int middle = std::max(1, steps / 2);
  const int late = std::max(1, steps - steps / 4);

  const Case cases[] = {
      {How::kStartAt, Where::kMiddle, 0},
      {How::kStartAt, Where::kLast, 0},
      {How::kWhilePlaying, Where::kBeforeFirstSound, middle},  // back
      {How::kWhilePlaying, Where::kLast, 1},                   // forward
      {How::kWhilePlaying, Where::kFirst, late},               // back to the start
      {How::kWhilePaused, Where::kMiddle, late},               // back
      {How::kWhilePaused, Where::kLast, 1},                    // forward, to the end
      {How::kWhilePaused, Where::kOneBack, middle},
      {How::kWhilePaused, Where::kTenForward, 1},
  };
  for (const Case& c : cases) {
    int target = 1;
    platform::SeekRequest move{platform::SeekKind::kTo, 0};
    // Asked at step S, a move is taken at the start of step S + 1.
    const int from = std::min(c.askAt + 1, steps);
    switch (c.where) {
      case Where::kFirst:
        move = {platform::SeekKind::kStart, 0};
        target = 1;
        break;
      case Where::kMiddle:
        target = middle;
        move.steps = target;
        break;
      case Where::kLast:
        move = {platform::SeekKind::kEnd, 0};
        target = steps;
        break;
      case Where::kBeforeFirstSound:
        target = firstSound;
        move.steps = target;
        break;
      case Where::kOneBack:
        move = {platform::SeekKind::kBy, -1};
        target = std::max(1, from - 1);
        break;
      case Where::kTenForward:
        move = {platform::SeekKind::kBy, 10};
        target = std::min(steps, from + 10);
        break;
    }
    if (c.askAt >= steps) continue;  // a battle too short for the case
    SCOPED_TRACE(std::string(Name(c.how)) + " to step " + std::to_string(target) + " of " +
                 std::to_string(steps) + ", asked at step " + std::to_string(c.askAt));
    watch = Watch{};
    watch.askAt = c.how == How::kStartAt ? 0 : c.askAt;
    watch.pauseFirst = c.how == How::kWhilePaused;
    watch.move = move;
    if (c.how == How::kWhilePaused) {
      // The move while paused, then go on.
      platform::headless::SetIdleObserver([] {
        if (++watch.idleCalls == 1) platform::RequestSeek(watch.move);
      });
    }
    const ReplayRun moved =
        Replay(game, GetParam().battle,
               c.how == How::kStartAt ? (c.where == Where::kLast ? 99999 : target) : 0);
    platform::headless::SetIdleObserver({});
    if (c.how == How::kStartAt) {
      // The first step the loop ran is the target; every frame of the replay is from it on.
      ASSERT_FALSE(moved.clockAtStep.empty());
      watch.moved = true;
      watch.stepAfterMove = moved.clockAtStep.begin()->first;
      watch.clockAfterMove = moved.clockAtStep.begin()->second;
      watch.framesAtMove = static_cast<std::size_t>(
          std::find_if(moved.frames.begin(), moved.frames.end(),
                       [](const std::string& f) { return StepOf(f) > 0; }) -
          moved.frames.begin());
      watch.tonesAtMove = 0;
    }
    ASSERT_TRUE(watch.moved) << "the move was not made";
    EXPECT_EQ(watch.stepAfterMove, target);
    EXPECT_EQ(watch.clockAfterMove, unbroken.clockAtStep.at(target)) << "the clock at the step";
    EXPECT_EQ(moved.status, unbroken.status);

    const std::vector<std::string> expectedFrames = FramesFrom(target);
    const std::vector<std::string> gotFrames(moved.frames.begin() + watch.framesAtMove,
                                             moved.frames.end());
    ASSERT_FALSE(expectedFrames.empty());
    EXPECT_EQ(gotFrames, expectedFrames) << "frames from the step on";

    const double at = unbroken.clockAtStep.at(target);
    std::vector<std::string> expectedTones, gotTones;
    for (const auto& t : unbroken.tones) {
      if (t.startSeconds >= at) {
        expectedTones.push_back(platform::ToneLogLine(t.frequencyHz, t.periods, t.startSeconds));
      }
    }
    for (std::size_t i = watch.tonesAtMove; i < moved.tones.size(); ++i) {
      const auto& t = moved.tones[i];
      gotTones.push_back(platform::ToneLogLine(t.frequencyHz, t.periods, t.startSeconds));
    }
    if (c.how == How::kStartAt) {
      // Tones before the first step (the set-up's) are the unbroken run's too.
      gotTones.erase(std::remove_if(gotTones.begin(), gotTones.end(),
                                    [at](const std::string& line) {
                                      return std::stod(line.substr(line.rfind(' ') + 1)) < at;
                                    }),
                     gotTones.end());
    }
    EXPECT_EQ(gotTones, expectedTones) << "tones from the step's clock on";
  }
}

// The key script's moves, as the window's keys make them: paused in the middle, then to the end,
// the start, twenty steps on, one back and two forward, and on from there.
TEST_P(SeekTest, TheKeyScriptsMovesAreTheWindowsKeys) {
  if (steps < 80) GTEST_SKIP() << "a battle of " << steps << " steps";
  const int target = 22;
  watch = Watch{};
  watch.byKeys = true;
  const ReplayRun moved = Replay(
      game, GetParam().battle, 0,
      "SPACE@" + std::to_string(steps / 2) + " END HOME S-RIGHT S-RIGHT LEFT RIGHT RIGHT SPACE");
  ASSERT_TRUE(watch.moved) << "the keys made no move";
  EXPECT_EQ(watch.stepAfterMove, target);
  EXPECT_EQ(watch.clockAfterMove, unbroken.clockAtStep.at(target));
  EXPECT_EQ(std::vector<std::string>(moved.frames.begin() + watch.framesAtMove, moved.frames.end()),
            FramesFrom(target));
  EXPECT_EQ(moved.tones.size() - watch.tonesAtMove,
            static_cast<std::size_t>(std::count_if(
                unbroken.tones.begin(), unbroken.tones.end(),
                [&](const auto& t) { return t.startSeconds >= unbroken.clockAtStep.at(target); })));
}

INSTANTIATE_TEST_SUITE_P(DemoAndGenerated, SeekTest,
                         ::testing::Values(Battle{0, 1}, Battle{0, 6}, Battle{0, 11}, Battle{5, 1},
                                           Battle{5, 3}, Battle{17, 2}),
                         [](const ::testing::TestParamInfo<Battle>& info) {
                           return (info.param.generatorSeed == 0
                                       ? std::string("Demo")
                                       : "Generated" + std::to_string(info.param.generatorSeed)) +
                                  "Battle" + std::to_string(info.param.battle);
                         });

}  // namespace

#endif
