// The heavy battle on the headless backend with pacing off: one combat step, and the whole
// battle with its ending, its cost also given as a multiple of what a libc memset of its pixels
// costs, measured in the same process right after each battle; and the same battle with no
// pixels kept, against the same memset.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/bench_data.h"
#include "platform/common/pacing.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "viewer/combat/combat.h"
#include "viewer/presentation/combat_screen.h"

namespace {

using Clock = std::chrono::steady_clock;

// The limit a battle's drawing is held to: a libc memset of as many pixels as the battle stored,
// in rows of 640 bytes into a screen-sized buffer, each pixel stored once. The call goes through
// a pointer, as the framebuffer's own block fill does, so it is not expanded in place.
void* (*const volatile fillBytes)(void*, int, std::size_t) = std::memset;
uint8_t limitScreen[platform::kScreenWidth * platform::kScreenHeight];

double MemsetSeconds(int64_t pixels) {
  constexpr int64_t kRow = platform::kScreenWidth;
  const int64_t rows = pixels / kRow;
  const auto start = Clock::now();
  for (int64_t k = 0; k < rows; ++k) {
    fillBytes(limitScreen + (k % platform::kScreenHeight) * kRow, static_cast<int>(k % 15 + 1),
              kRow);
  }
  fillBytes(limitScreen, 0, static_cast<std::size_t>(pixels % kRow));
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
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

// Each battle is followed at once by the memset of its pixels, so both meet the same load; the
// ratio is taken battle by battle and reported as its median with the 10th and 90th percentiles.
void HeavyBattleWithEnding(benchmark::State& state) {
  benchdata::StartViewer();
  int64_t pixels = 0;
  int steps = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    platform::headless::ClearTones();
    platform::headless::SetKeyScript("SPACE");
    const int64_t pixelsBefore = platform::pacing::PixelsWritten();
    const auto start = Clock::now();
    zem::BattleRecord = benchdata::HeavyBattle();
    zem::RunCombat();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const int64_t battlePixels = platform::pacing::PixelsWritten() - pixelsBefore;
    state.PauseTiming();
    ratios.push_back(seconds / MemsetSeconds(battlePixels));
    state.ResumeTiming();
    pixels += battlePixels;
    steps = zem::stepCount;
  }
  const double battles = static_cast<double>(state.iterations());
  state.counters["steps"] = steps;
  state.counters["Mpixels"] = static_cast<double>(pixels) / battles / 1e6;
  // How many times the cost of a memset of the battle's pixels.
  state.counters["x_memset"] = Quantile(ratios, 0.5);
  state.counters["x_memset_p10"] = Quantile(ratios, 0.1);
  state.counters["x_memset_p90"] = Quantile(ratios, 0.9);
}
BENCHMARK(HeavyBattleWithEnding)->Unit(benchmark::kMillisecond);

// The same battle on a screen that keeps no pixels (every call still comes, nothing is stored),
// held to the memset of the pixels the battle stores when it keeps them: the part of the ratio
// above that no drawing work can remove (the combat rules, the file reads, the calls themselves).
void HeavyBattleWithoutPixels(benchmark::State& state) {
  benchdata::StartViewer();
  platform::headless::ClearTones();
  platform::headless::SetKeyScript("SPACE");
  const int64_t pixelsBefore = platform::pacing::PixelsWritten();
  zem::BattleRecord = benchdata::HeavyBattle();
  zem::RunCombat();
  const int64_t battlePixels = platform::pacing::PixelsWritten() - pixelsBefore;
  platform::SetPixelsKept(false);
  std::vector<double> ratios;
  for (auto _ : state) {
    platform::headless::ClearTones();
    platform::headless::SetKeyScript("SPACE");
    const auto start = Clock::now();
    zem::BattleRecord = benchdata::HeavyBattle();
    zem::RunCombat();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    ratios.push_back(seconds / MemsetSeconds(battlePixels));
    state.ResumeTiming();
  }
  platform::SetPixelsKept(true);
  state.counters["Mpixels"] = static_cast<double>(battlePixels) / 1e6;
  state.counters["x_memset"] = Quantile(ratios, 0.5);
  state.counters["x_memset_p10"] = Quantile(ratios, 0.1);
  state.counters["x_memset_p90"] = Quantile(ratios, 0.9);
}
BENCHMARK(HeavyBattleWithoutPixels)->Unit(benchmark::kMillisecond);

}  // namespace
