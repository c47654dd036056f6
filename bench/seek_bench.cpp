// Moves in a replay: demo battle 11 (2,000 steps) replayed on the headless backend with the
// pacing model on, held paused at its third step, and moved to steps across the battle, each move
// as the player's keys make it (the run's state put back, the steps before the target replayed
// unseen, the paused screen composed).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/replay.h"
#include "tools/headless/headless_runner.h"
#include "tools/replay/replay_controller.h"
#include "viewer/combat/combat.h"

namespace {

benchmark::State* timed = nullptr;
bool pauseAsked = false;

void PauseAtTheThirdStep(zem::i16 step) {
  if (step == 2 && !pauseAsked) {
    pauseAsked = true;
    platform::RequestSeek(platform::SeekRequest{platform::SeekKind::kPause, 0});
  }
}

void SeekInDemoBattle11(benchmark::State& state) {
  const auto target = static_cast<int>(state.range(0));
  zem::stepStartObserver = &PauseAtTheThirdStep;  // before the controller takes the hook
  namespace fs = std::filesystem;
  if (!fs::exists(std::string(ZEM_DEMO_GAME_DIR) + "/data/ZEM1.DAT")) {
    state.SkipWithError("the demo's battle file is missing");
    return;
  }
  // A copy of the game folder, where the launcher's files are written.
  const fs::path game = fs::temp_directory_path() / ("zem-seek-bench-" + std::to_string(getpid()));
  fs::remove_all(game);
  fs::copy(ZEM_DEMO_GAME_DIR, game, fs::copy_options::recursive);
  timed = &state;
  pauseAsked = false;
  bool timedOnce = false;
  platform::headless::SetIdleObserver([&] {
    if (timedOnce) return;
    timedOnce = true;
    for (auto _ : *timed) replay::GoToStep(target);
    // Then on to the end, and the run ends at the battle's last key wait.
    platform::RequestSeek(platform::SeekRequest{platform::SeekKind::kEnd, 0});
  });
  runner::HeadlessOptions options;
  options.directory = game.string();
  options.player = 1;
  options.dataDir = "data";
  options.keys = "DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN P";
  platform::headless::SetToneLogKept(false);
  const runner::HeadlessResult result = runner::RunHeadless(options);
  platform::headless::SetIdleObserver({});
  fs::remove_all(game);
  if (!timedOnce) state.SkipWithError(("the replay was not paused: " + result.error).c_str());
}

BENCHMARK(SeekInDemoBattle11)
    ->Arg(1)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(1500)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
