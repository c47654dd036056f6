// Heavy battles replayed as the battle report replays them: the viewer's RunCombat on the
// headless backend with pacing off. Reports the time per battle and per combat step.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_data.h"
#include "tools/report/report_lib.h"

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

}  // namespace

BENCHMARK_MAIN();
