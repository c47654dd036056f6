// The effects one by one on the combat screen of the heavy battle, with pixels kept and nobody
// watching the draws, as in the player's run with pacing off.
#include <benchmark/benchmark.h>

#include "bench/bench_data.h"
#include "platform/platform.h"
#include "viewer/combat/combat.h"
#include "viewer/combat/debris.h"
#include "viewer/combat/figures.h"
#include "viewer/presentation/combat_screen.h"
#include "viewer/presentation/effects.h"

namespace {

void StartCombatScreen() {
  benchdata::StartViewer();
  zem::BattleRecord = benchdata::HeavyBattle();
  zem::DrawCombatScreen();
  zem::SetUpCombat();
  zem::StartCombatState();
}

// A ship's destruction debris where the heavy battle ends: two explosions, 80 particles over 500
// turns and their draws.
void ShipDebrisBench(benchmark::State& state) {
  StartCombatScreen();
  while (zem::CombatGoesOn()) zem::RunCombatStep();
  for (auto _ : state) zem::DrawShipDebris(zem::Side::kRight);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ShipDebrisBench)->Unit(benchmark::kMicrosecond);

// One explosion of 20 particles over 200 turns.
void ExplosionBench(benchmark::State& state) {
  StartCombatScreen();
  for (auto _ : state) zem::DrawExplosion(320, 100);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ExplosionBench)->Unit(benchmark::kMicrosecond);

// The ten flickers of a beam shot at the left side's picture.
void FlickerPictureBench(benchmark::State& state) {
  StartCombatScreen();
  for (auto _ : state) {
    for (int round = 0; round < 10; ++round) zem::FlickerPicture(zem::Side::kLeft);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FlickerPictureBench);

}  // namespace
