// How long the combat's motions take on the pacing clock, which the player's backend runs in
// real time: the viewer's own operations on the headless backend, timed by the virtual clock
// and the frames it presents. Prints each figure with the range it should fall in and exits
// non-zero when one falls outside.
//
//   pacing_figures            (run from any directory; it works in a scratch directory)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "kit/battle_figures.h"
#include "kit/battle_writer.h"
#include "kit/picture_writer.h"
#include "kit/weapon_writer.h"
#include "platform/common/pacing.h"
#include "platform/common/run_state.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tools/zemkit/battles_toml.h"
#include "tools/zemkit/toml_support.h"
#include "tools/zemkit/weapons_toml.h"
#include "viewer/battles/battle_file.h"
#include "viewer/combat/combat.h"
#include "viewer/combat/debris.h"
#include "viewer/combat/fighters.h"
#include "viewer/combat/torpedoes.h"
#include "viewer/core/state.h"
#include "viewer/presentation/effects.h"
#include "viewer/startup/fresh_run.h"

namespace {

namespace pacing = platform::pacing;

// A fresh run with the graphics screen selected and every frame passed to `onFrame`.
void StartScreen(std::function<void(const uint8_t*)> onFrame = {}) {
  zem::StartFreshRun({.stage = zem::FreshRunStage::kScreen, .pacing = zem::FreshRunPacing::kAsSet});
  pacing::SetFrameObserver([onFrame](const uint8_t* attributes, const int32_t*, double) {
    if (onFrame) onFrame(attributes);
  });
}

// Virtual seconds that `body` takes.
double Duration(const std::function<void()>& body) {
  const double start = pacing::VirtualSeconds();
  body();
  return pacing::VirtualSeconds() - start;
}

bool StripShows(const uint8_t* attributes, int colour) {
  for (int y = 2; y <= 198; ++y) {
    for (int x = 2; x <= 638; ++x) {
      if (attributes[y * platform::kScreenWidth + x] == colour) return true;
    }
  }
  return false;
}

// Seconds from the first combat step until the combatants stand 30 apart, for a battle of two
// weaponless ships (isPlanet 0) or a weaponless ship against an unarmed planet (isPlanet 1).
double ClosingSeconds(int isPlanet) {
  double firstStep = -1, closed = -1;
  StartScreen([&](const uint8_t*) {
    const double now = pacing::VirtualSeconds();
    if (firstStep < 0 && zem::stepCount >= 1) firstStep = now;
    if (closed < 0 && zem::stepCount >= 1 && zem::distance <= 30) closed = now;
  });
  zem::BattleRecordFields& r = zem::BattleRecord;
  r = kit::BattleRecordOf({.planetTemperature = 50,
                           .isPlanet = static_cast<zem::i16>(isPlanet),
                           .left = {.name = "Left", .crew = 100, .owner = 1, .picture = 1},
                           .right = {.name = "Right", .crew = 100, .owner = 3, .picture = 1}});
  try {
    zem::RunCombat();  // ends at its final key wait, when the empty key script runs out
  } catch (const platform::headless::RunEnded&) {
  }
  if (!platform::internal::ReportedFatalMessage().empty()) {
    std::fprintf(stderr, "the battle stopped: %s\n",
                 platform::internal::ReportedFatalMessage().c_str());
  }
  return firstStep < 0 || closed < 0 ? -1 : closed - firstStep;
}

// Frames shown during `body`, and the longest run of successive ones showing `colour` on the
// strip.
struct FrameCount {
  int frames = 0;
  int longestShowing = 0;
};
FrameCount CountFrames(int colour, const std::function<void()>& body) {
  FrameCount count;
  int current = 0;
  bool counting = false;
  StartScreen([&](const uint8_t* attributes) {
    if (!counting) return;
    ++count.frames;
    current = StripShows(attributes, colour) ? current + 1 : 0;
    if (current > count.longestShowing) count.longestShowing = current;
  });
  counting = true;
  body();
  pacing::PresentFrame();  // what the call drew since the last frame
  counting = false;
  return count;
}

// The demo's battles, from its TOML, with its weapon tables written to the current directory.
std::vector<zem::BattleRecordFields> ReadDemoBattles() {
  const std::string source = ZEM_SOURCE_DIR;
  const std::string path = source + "/demo/battles.toml";
  const kit::Bytes file = zemkit::BuildBattleFile(zemkit::ReadTomlFile(path), path, false);
  const zemkit::WeaponTables weapons =
      zemkit::ReadWeaponTables(zemkit::ReadTomlFile(source + "/demo/weapons.toml"), "", false);
  kit::WriteBeamSpecs("BEAMSPEC.DAT", weapons.beams);
  kit::WriteTorpedoSpecs("TORPSPEC.DAT", weapons.torpedoes);
  std::vector<zem::BattleRecordFields> battles;
  const int count = file.size() >= 2 ? file[0] | file[1] << 8 : 0;
  for (int k = 0; k < count && 2 + 100 * (k + 1) <= static_cast<int>(file.size()); ++k) {
    battles.push_back(zem::DecodeBattleRecord(file.data() + 2 + 100 * k));
  }
  return battles;
}

// A battle's steps on the clock: from the start of its first step to the end of its last, and
// how much of that its tones took (the notes play for as long as they last at any pace).
struct BattleTime {
  int steps = 0;
  double seconds = 0;
  double toneSeconds = 0;
  double PerStep() const { return steps > 0 ? seconds / steps : 0; }
  double SilentPerStep() const { return steps > 0 ? (seconds - toneSeconds) / steps : 0; }
};
BattleTime TimeBattle(const zem::BattleRecordFields& record) {
  double first = -1, last = -1;
  StartScreen([&](const uint8_t*) {
    const double now = pacing::VirtualSeconds();
    if (first < 0 && zem::stepCount >= 1) first = now;
    if (zem::stepCount >= 1 && zem::CombatGoesOn()) last = now;
  });
  zem::BattleRecord = record;
  try {
    zem::RunCombat();
  } catch (const platform::headless::RunEnded&) {
  }
  BattleTime time;
  time.steps = zem::stepCount;
  time.seconds = last - first;
  for (const auto& tone : platform::headless::Tones()) {
    if (tone.startSeconds >= first && tone.startSeconds < last) {
      time.toneSeconds += tone.periods * platform::kTimerPeriodSeconds;
    }
  }
  return time;
}

void AtRest() {
  zem::leftX = 305;
  zem::rightX = 335;
  zem::distance = 30;
}

// The pictures the combat screen draws (the ships', the planets', the emblems and the wreck); the
// weapon tables and the font may stay missing.
void WriteCombatFiles() {
  std::vector<std::optional<kit::Picture>> pictures;
  for (int n = 1; n <= 151; ++n) {
    kit::Picture picture;
    picture.width = 32;
    picture.height = 24;
    picture.pixels.assign(32 * 24, static_cast<uint8_t>(1 + n % 5));
    pictures.push_back(picture);
  }
  kit::WritePictureArchive("RESOURCE.PLN", pictures);
}

int failures = 0;

void Report(const char* what, double value, double low, double high, const char* unit,
            const std::string& more = "") {
  const bool ok = value >= low && value <= high;
  if (!ok) ++failures;
  std::printf("%-52s %7.3f %-6s (%g to %g) %-12s %s\n", what, value, unit, low, high,
              ok ? "ok" : "OUT OF RANGE", more.c_str());
}

struct Spread {
  double sum = 0, low = std::numeric_limits<double>::infinity(), high = 0;
  int count = 0;
  void Add(double value) {
    sum += value;
    low = std::min(low, value);
    high = std::max(high, value);
    ++count;
  }
};

void Report(const char* what, const Spread& spread, double low, double high, const char* unit) {
  char range[64];
  std::snprintf(range, sizeof range, "[%.3f to %.3f]", spread.low, spread.high);
  Report(what, spread.sum / spread.count, low, high, unit, range);
}

}  // namespace

int main() {
  // The combat screen's files are opened by the file-opening rule: missing ones are made empty,
  // so the figures are taken in a scratch directory.
  std::string scratch = (std::filesystem::temp_directory_path() / "zem-pacing-XXXXXX").string();
  if (mkdtemp(scratch.data()) == nullptr) return 2;
  std::filesystem::current_path(scratch);
  WriteCombatFiles();
  const double kNoLimit = std::numeric_limits<double>::infinity();

  Report("two weaponless ships close from 580 to 30", ClosingSeconds(0), 4, 6, "s");
  Report("a weaponless ship closes on an unarmed planet", ClosingSeconds(1), 7, 10, "s");

  // Explosions differ by the free-running source and debris by the draw's position, so both
  // are given as the mean of many, with the shortest and longest.
  StartScreen();
  Spread explosion;
  for (int i = 0; i < 200; ++i) explosion.Add(Duration([] { zem::DrawExplosion(320, 90); }));
  Report("one explosion (mean of 200)", explosion, 0.3, 0.6, "s");

  Spread particles, wholeDebris;
  for (int start = 0; start < 119; ++start) {
    StartScreen();
    AtRest();
    zem::randomIndex = start;
    platform::headless::ClearTones();
    const double whole = Duration([] { zem::DrawShipDebris(zem::Side::kRight); });
    // The particles start when the music, the last sound of the effect, has played.
    const platform::headless::ToneRecord& last = platform::headless::Tones().back();
    const double musicEnd = last.startSeconds + last.periods * platform::kTimerPeriodSeconds;
    particles.Add(pacing::VirtualSeconds() - musicEnd);
    wholeDebris.Add(whole);
  }
  // What a player sees as one ship's debris is the whole effect; its particle phase is shown
  // for the tuning.
  Report("one ship's debris: its 500 particle steps", particles, 0, kNoLimit, "s");
  Report("one ship's debris with its explosions and music (mean of 119)", wholeDebris, 1.5, 3, "s");

  // Entry 10 of the draw's table (39) makes the left torpedo miss and climb past the target.
  const FrameCount torpedo = CountFrames(12, [] {
    AtRest();
    zem::randomIndex = 9;
    zem::LaunchTorpedo(zem::Side::kLeft);
  });
  Report("frames showing a torpedo that misses at rest", torpedo.longestShowing, 10, kNoLimit,
         "frames");

  // The first free slot is slot 1 (the longest path); slot 8 has the shortest.
  const FrameCount longLaunch = CountFrames(11, [] {
    AtRest();
    zem::BattleRecord.leftAmmo = 5;
    zem::LaunchFighter(zem::Side::kLeft);
  });
  Report("frames showing a fighter's launch (slot 1)", longLaunch.longestShowing, 3, kNoLimit,
         "frames");
  const FrameCount shortLaunch = CountFrames(11, [] {
    AtRest();
    zem::BattleRecord.leftAmmo = 5;
    for (int slot = 1; slot <= 7; ++slot) zem::leftFighterState[slot] = 1;
    zem::LaunchFighter(zem::Side::kLeft);
  });
  Report("frames showing a fighter's launch (slot 8)", shortLaunch.longestShowing, 3, kNoLimit,
         "frames");

  // The demo's fighter battles against its beam battle (battle 1) scaled to as many steps. The
  // tones play for as long as they last (the strikes' hit sounds make most of them), so the
  // clock's costs decide only the rest; of that, the launch animations and the explosions of
  // lost fighters, which keep their own figures above, take more than the busy pauses.
  const std::vector<zem::BattleRecordFields> demo = ReadDemoBattles();
  if (demo.size() >= 11) {
    const BattleTime beams = TimeBattle(demo[0]);
    Report("demo battle 1 (beams, 1001 steps)", beams.seconds, 0, kNoLimit, "s");
    for (const int number : {3, 4}) {
      const BattleTime fighters = TimeBattle(demo[number - 1]);
      char what[96];
      std::snprintf(what, sizeof what, "demo battle %d (fighters, %d steps)", number,
                    fighters.steps);
      char more[96];
      std::snprintf(more, sizeof more, "%.1f s of tones; the beam battle: %.1f s",
                    fighters.toneSeconds, beams.PerStep() * fighters.steps);
      Report(what, fighters.seconds, 0, kNoLimit, "s", more);
      std::snprintf(what, sizeof what, "  without its tones, against the beam battle's");
      Report(what, fighters.SilentPerStep() / beams.SilentPerStep(), 0, kNoLimit, "times");
    }
    const BattleTime longest = TimeBattle(demo[10]);
    Report("demo battle 11 (beams, 2000 steps)", longest.seconds, 0, kNoLimit, "s");
  } else {
    std::fprintf(stderr, "the demo's battles could not be read\n");
    ++failures;
  }

  std::filesystem::current_path("/");
  std::filesystem::remove_all(scratch);
  return failures == 0 ? 0 : 1;
}
