// Heavy battles replayed as the battle report replays them: the viewer's RunCombat on the
// headless backend with pacing off. Reports the time per battle and per combat step.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_data.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tools/report/report_lib.h"
#include "viewer/combat/combat.h"
#include "viewer/presentation/combat_screen.h"

namespace {

void ReplayHeavyBattle(benchmark::State& state) {
  benchdata::PrepareData();
  report::StartReportRun(1);
  const zem::BattleRecordFields record =
      benchdata::HeavyBattle(static_cast<zem::i16>(state.range(0)));
  report::BattleSummary summary;
  int64_t steps = 0;
  for (auto _ : state) {
    summary = report::ReplayBattle(record, 1, false);
    if (!summary.fatal.empty()) {
      state.SkipWithError(summary.fatal.c_str());
      break;
    }
    steps += summary.steps;
  }
  state.counters["steps"] = summary.steps;
  state.counters["draws"] = static_cast<double>(summary.draws);
  state.counters["debris"] = (summary.left.damage >= 100) + (summary.right.damage >= 100);
  state.counters["per_step"] = benchmark::Counter(
      static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(ReplayHeavyBattle)->Arg(3000)->Arg(8000)->Unit(benchmark::kMillisecond);

// How the cost grows: the combat screen, then `steps` combat steps of two ships with `weapons`
// beams, launchers and bays a side (bays twice as many), the screen keeping its pixels or not.
// Their shields, hulls and crews are put back after every step, so that nothing ends the battle
// early and every step has all its work.
void Growth(benchmark::State& state) {
  const int steps = static_cast<int>(state.range(0));
  const auto weapons = static_cast<zem::i16>(state.range(1));
  const bool pixels = state.range(2) != 0;
  benchdata::PrepareData();
  report::StartReportRun(1, pixels);
  zem::BattleRecordFields record = benchdata::HeavyBattle(30000);
  record.leftOwner = record.rightOwner = 4;
  record.leftBeamCount = record.rightBeamCount = weapons;
  record.leftLauncherCount = record.rightLauncherCount = weapons;
  record.leftBayCount = record.rightBayCount = static_cast<zem::i16>(2 * weapons);
  record.leftAmmo = record.rightAmmo = 30000;
  for (auto _ : state) {
    platform::headless::ClearTones();
    zem::BattleRecord = record;
    zem::DrawCombatScreen();
    zem::SetUpCombat();
    zem::StartCombatState();
    for (int k = 0; k < steps; ++k) {
      zem::RunCombatStep();
      zem::BattleRecord.leftShield = zem::BattleRecord.rightShield = 100;
      zem::BattleRecord.leftDamage = zem::BattleRecord.rightDamage = 0;
      zem::BattleRecord.leftCrew = zem::BattleRecord.rightCrew = 30000;
    }
  }
  platform::SetPixelsKept(true);
  state.counters["steps"] = zem::stepCount;
}
BENCHMARK(Growth)
    ->ArgNames({"steps", "weapons", "pixels"})
    ->ArgsProduct({{250, 500, 1000, 2000}, {5}, {0, 1}})
    ->ArgsProduct({{1000}, {0, 1, 2, 5, 10}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
