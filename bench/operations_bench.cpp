// The viewer's single operations on the headless backend with pacing off, and the raw rate at
// which the framebuffer stores pixels.
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench/bench_data.h"
#include "platform/common/pacing.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "viewer/combat/beams.h"
#include "viewer/combat/combat.h"
#include "viewer/combat/figures.h"
#include "viewer/combat/hits.h"
#include "viewer/combat/random.h"
#include "viewer/combat/status.h"
#include "viewer/presentation/combat_screen.h"
#include "viewer/presentation/glyph_font.h"
#include "viewer/presentation/pictures.h"

namespace {

void RandomDrawBench(benchmark::State& state) {
  zem::SeedRandom(7);
  for (auto _ : state) benchmark::DoNotOptimize(zem::RandomDraw(1, 100));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RandomDrawBench);

// A hit the shield takes, and one that reaches hull and crew (and sounds its music).
void ApplyHitBench(benchmark::State& state) {
  benchdata::StartViewer();
  const bool throughShield = state.range(0) == 1;
  zem::BattleRecord = benchdata::HeavyBattle();
  for (auto _ : state) {
    zem::BattleRecordFields& r = zem::BattleRecord;
    r.rightShield = throughShield ? 0 : 100;
    r.rightDamage = 0;
    r.rightCrew = 30000;
    zem::ApplyHit(zem::Side::kRight, 40, 20);
    platform::headless::ClearTones();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ApplyHitBench)->ArgName("through_shield")->Arg(0)->Arg(1);

// The capture message: 34 glyphs, with and without the double frame.
void DrawTextBench(benchmark::State& state) {
  benchdata::StartViewer();
  zem::textColour = 14;
  zem::textBackgroundStyle = 0;
  zem::textFrameStyle = static_cast<zem::i16>(state.range(0));
  constexpr std::string_view text = "We have captured the enemy ship!!!";
  for (auto _ : state) zem::DrawText(text, 150, 20);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(DrawTextBench)->ArgName("frame")->Arg(0)->Arg(2);

// A 104 by 92 picture, its record read from the archive on every call.
void DrawPictureBench(benchmark::State& state) {
  benchdata::StartViewer();
  zem::i16 picture = 1;
  for (auto _ : state) {
    zem::DrawPicture(10, 250, picture, 0, 0, 1);
    picture = static_cast<zem::i16>(picture % 60 + 1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DrawPictureBench);

void UpdateStatusBench(benchmark::State& state) {
  benchdata::StartViewer();
  zem::BattleRecord = benchdata::HeavyBattle();
  zem::BattleRecord.isPlanet = static_cast<zem::i16>(state.range(0));
  zem::SetUpCombat();
  for (auto _ : state) zem::UpdateStatus();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(UpdateStatusBench)->ArgName("planet")->Arg(0)->Arg(1);

// Both ship markers, as UpdateStatus draws them after every shot and every step: the pen's
// pixel and three short lines each (an upright back edge and two diagonals).
void ShipMarkersBench(benchmark::State& state) {
  benchdata::StartViewer();
  zem::BattleRecord = benchdata::HeavyBattle();
  zem::SetUpCombat();
  for (auto _ : state) {
    zem::DrawShip(zem::Side::kLeft);
    zem::DrawShip(zem::Side::kRight);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ShipMarkersBench);

// One charging pass over ten beams a side with their bars, on the combat screen (its text cells
// known, as in a battle): forty two-row boxes.
void ChargeBeamsBench(benchmark::State& state) {
  benchdata::StartViewer();
  zem::BattleRecord = benchdata::HeavyBattle();
  zem::DrawCombatScreen();
  zem::SetUpCombat();
  zem::StartCombatState();
  zem::UpdateStatus();
  for (auto _ : state) {
    zem::ChargeBeams(zem::Side::kLeft);
    zem::ChargeBeams(zem::Side::kRight);
  }
  state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(ChargeBeamsBench);

// A ship's shield erased and drawn again, as every step of a battle does it: two circles of
// radius 14 wholly on the screen.
void ShieldCircleBench(benchmark::State& state) {
  benchdata::StartViewer();
  for (auto _ : state) {
    platform::Circle(33, 90, 14, 0);
    platform::Circle(33, 90, 14, 13);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(ShieldCircleBench);

// The framebuffer's raw store rate: a filled box over the whole screen.
void PixelStoreBench(benchmark::State& state) {
  benchdata::StartViewer();
  int colour = 1;
  for (auto _ : state) {
    platform::FilledBox(0, 0, platform::kScreenWidth - 1, platform::kScreenHeight - 1, colour);
    colour = colour % 15 + 1;
  }
  state.SetItemsProcessed(state.iterations() * platform::kScreenWidth * platform::kScreenHeight);
}
BENCHMARK(PixelStoreBench);

}  // namespace

BENCHMARK_MAIN();
