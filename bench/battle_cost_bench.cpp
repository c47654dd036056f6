// The heavy battle on the headless backend with pacing off: one combat step, and the whole
// battle with its ending, its cost also given as a multiple of what storing its pixels at the
// framebuffer's raw rate would cost.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_data.h"
#include "platform/common/pacing.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "viewer/combat/combat.h"
#include "viewer/presentation/combat_screen.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds a pixel costs when the framebuffer stores whole screens of them.
double RawSecondsPerPixel() {
  static const double seconds = [] {
    constexpr int kScreens = 300;
    const auto start = Clock::now();
    for (int i = 0; i < kScreens; ++i) {
      platform::FilledBox(0, 0, platform::kScreenWidth - 1, platform::kScreenHeight - 1,
                          i % 15 + 1);
    }
    benchmark::ClobberMemory();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    return elapsed /
           (static_cast<double>(kScreens) * platform::kScreenWidth * platform::kScreenHeight);
  }();
  return seconds;
}

void StartBattle() {
  zem::BattleRecord = benchdata::HeavyBattle();
  zem::DrawCombatScreen();
  zem::SetUpCombat();
  zem::StartCombatState();
}

void HeavyCombatStep(benchmark::State& state) {
  benchdata::StartViewer();
  StartBattle();
  for (auto _ : state) {
    if (!zem::CombatGoesOn()) {
      state.PauseTiming();
      platform::headless::ClearTones();
      StartBattle();
      state.ResumeTiming();
    }
    zem::RunCombatStep();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(HeavyCombatStep);

void HeavyBattleWithEnding(benchmark::State& state) {
  benchdata::StartViewer();
  RawSecondsPerPixel();
  double seconds = 0;
  int64_t pixels = 0;
  int steps = 0;
  for (auto _ : state) {
    platform::headless::ClearTones();
    platform::headless::SetKeyScript("SPACE");
    const int64_t pixelsBefore = platform::pacing::PixelsWritten();
    const auto start = Clock::now();
    zem::BattleRecord = benchdata::HeavyBattle();
    zem::RunCombat();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    pixels += platform::pacing::PixelsWritten() - pixelsBefore;
    steps = zem::stepCount;
  }
  const double battles = static_cast<double>(state.iterations());
  state.counters["steps"] = steps;
  state.counters["Mpixels"] = static_cast<double>(pixels) / battles / 1e6;
  // How many times the cost of storing the battle's pixels at the raw rate.
  state.counters["x_pixel_store"] = seconds / (static_cast<double>(pixels) * RawSecondsPerPixel());
}
BENCHMARK(HeavyBattleWithEnding)->Unit(benchmark::kMillisecond);

}  // namespace
