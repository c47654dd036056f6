// The odds of the demo's battles (zem-report --odds): each battle replayed from the 119 starts
// of the chance walk and once with its own seed, as the report runs them, in the demo's game
// folder. Run on one core: taskset -c N build/ci/bench/bench_odds
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "tools/report/odds.h"

namespace {

std::vector<uint8_t> DemoBattles() {
  static const std::vector<uint8_t> file = [] {
    if (chdir(ZEM_DEMO_GAME_DIR) != 0) return std::vector<uint8_t>();
    std::ifstream in("data/ZEM1.DAT", std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  }();
  return file;
}

// One battle's odds: 120 replays.
void OddsOfOneBattle(benchmark::State& state) {
  const std::vector<uint8_t> file = DemoBattles();
  const int battle = static_cast<int>(state.range(0));
  if (report::BattleCount(file) < battle) {
    state.SkipWithError("the demo's battle file is missing");
    return;
  }
  report::StartReportRun(1, false);
  const zem::BattleRecordFields record = report::BattleAt(file, battle);
  report::BattleOdds odds;
  for (auto _ : state) {
    odds = report::OddsOfBattle(record, battle, 1, false);
    benchmark::DoNotOptimize(odds.left);
  }
  state.counters["steps"] = odds.own.steps;
  state.counters["starts"] = odds.left + odds.right + odds.neither;
}
BENCHMARK(OddsOfOneBattle)->Arg(11)->Arg(1)->Unit(benchmark::kMillisecond);

// The odds of every battle of the demo, in order, as `zem-report --odds` writes them.
void OddsOfTheDemo(benchmark::State& state) {
  const std::vector<uint8_t> file = DemoBattles();
  std::vector<int> battles;
  for (int k = 1; k <= report::BattleCount(file); ++k) battles.push_back(k);
  if (battles.empty()) {
    state.SkipWithError("the demo's battle file is missing");
    return;
  }
  for (auto _ : state) {
    report::StartReportRun(1, false);
    std::ostringstream out;
    std::ostringstream err;
    report::RunOdds(file, battles, 1, false, false, out, err);
    benchmark::DoNotOptimize(out.str().size());
  }
  state.counters["battles"] = static_cast<double>(battles.size());
}
BENCHMARK(OddsOfTheDemo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
