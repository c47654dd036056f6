// Heavy battles replayed as the battle report replays them: the viewer's RunCombat on the
// headless backend with pacing off. Reports the time per battle and per combat step.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/battle_writer.h"
#include "kit/font_writer.h"
#include "kit/picture_writer.h"
#include "kit/weapon_writer.h"
#include "tools/report/report_lib.h"

namespace {

// The data files the viewer reads, made once in a scratch directory that becomes the current
// directory for the whole benchmark run.
void PrepareDataDirectory() {
  static bool prepared = false;
  if (prepared) return;
  char pattern[] = "/tmp/zem-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a scratch directory");
  std::filesystem::current_path(pattern);

  std::vector<zem::WeaponSpec> specs;
  for (int type = 1; type <= 10; ++type) {
    zem::WeaponSpec spec;
    spec.name = kit::NameField("Weapon " + std::to_string(type));
    spec.damage = static_cast<zem::i16>(5 * type);
    spec.crewKill = static_cast<zem::i16>(3 * type);
    specs.push_back(spec);
  }
  kit::WriteBeamSpecs("BEAMSPEC.DAT", specs);
  kit::WriteTorpedoSpecs("TORPSPEC.DAT", specs);

  kit::GlyphRows glyphs{};
  for (auto& glyph : glyphs) {
    for (int row = 2; row <= 13; ++row) glyph[row] = 0x3F;
  }
  kit::WriteGlyphFont("TECH.MOF", glyphs);

  std::vector<std::optional<kit::Picture>> pictures;
  for (int n = 1; n <= 60; ++n) {
    kit::Picture p;
    p.width = 40;
    p.height = 32;
    p.pixels.resize(static_cast<std::size_t>(p.width * p.height));
    for (std::size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = (i / 7 + n) % 6;
    for (int c = 0; c < 5; ++c) {
      p.palette[c] = {static_cast<zem::i16>(10 * c), static_cast<zem::i16>(n % 63), 20};
    }
    pictures.push_back(p);
  }
  kit::WritePictureArchive("RESOURCE.PLN", pictures);
  prepared = true;
}

// Ten beams, ten launchers and twenty bays a side. With masses of 3000 the battle lasts over
// 1600 steps and ends with both ships wrecked (the left one, of owner 2, fights on past 100), so
// the ending shows the debris of both; with masses of 8000 it runs the full 2000 steps.
zem::BattleRecordFields HeavyBattle(zem::i16 mass) {
  zem::BattleRecordFields r;
  r.seed = 11;
  r.leftMass = r.rightMass = mass;
  r.leftName = kit::NameField("Anvil");
  r.rightName = kit::NameField("Hammer");
  r.leftCrew = r.rightCrew = 30000;
  r.leftOwner = 2;
  r.rightOwner = 4;
  r.leftPicture = 10;
  r.rightPicture = 12;
  r.leftBeamType = r.rightBeamType = 10;
  r.leftBeamCount = r.rightBeamCount = 10;
  r.leftBayCount = r.rightBayCount = 20;
  r.leftTorpedoType = r.rightTorpedoType = 10;
  r.leftAmmo = r.rightAmmo = 5;
  r.leftLauncherCount = r.rightLauncherCount = 10;
  r.leftShield = r.rightShield = 100;
  return r;
}

void ReplayHeavyBattle(benchmark::State& state) {
  PrepareDataDirectory();
  report::StartReportRun(1);
  const zem::BattleRecordFields record = HeavyBattle(static_cast<zem::i16>(state.range(0)));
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
