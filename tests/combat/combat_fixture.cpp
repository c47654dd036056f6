/*
 * Sets up battles for the combat tests and observes them as they run. A test calls StartRun,
 * adjusts a quiet record, hands it to SetUpBattle and advances with RunStepsUpTo. The battle
 * itself lives in the zem globals, while DrawLog and ColourInFrames hook observers in for a
 * limited time and take them out again.
 */
#include "tests/combat/combat_fixture.h"

#include "kit/battle_figures.h"
#include "kit/battle_writer.h"
#include "kit/weapon_writer.h"
#include "platform/common/pacing.h"
#include "platform/platform.h"
#include "viewer/combat/combat.h"
#include "viewer/combat/random.h"
#include "viewer/startup/fresh_run.h"

namespace combattest {
namespace {

// Shared by every DrawLog: constructing one empties it, and destroying one ends the recording, so
// only one log should live at a time.
std::vector<Draw> recorded;

void Record(zem::i16 low, zem::i16 high, zem::i32 index, zem::i16 result) {
  recorded.push_back({zem::stepCount, low, high, index, result});
}

}  // namespace

void StartRun() {
  zem::StartFreshRun({.stage = zem::FreshRunStage::kScreen});
}

zem::BattleRecordFields QuietShips() {
  const kit::SideFigures quiet = {.mass = 79, .crew = 100};
  return kit::BattleRecordOf({.left = kit::Named(quiet, "Left ship", 1, 1),
                              .right = kit::Named(quiet, "Right ship", 4, 2)});
}

zem::BattleRecordFields QuietPlanet() {
  zem::BattleRecordFields r = QuietShips();
  r.isPlanet = 1;
  r.rightName = kit::NameField("Planet");
  return r;
}

void SetUpBattle(const zem::BattleRecordFields& record) {
  // Set-up changes shields in the global record, so the caller's record stays as it was and can be
  // used again.
  zem::BattleRecord = record;
  zem::SetUpCombat();
  zem::StartCombatState();
}

// The limit is an absolute step number: after a call with 141, a call with 191 runs at most 50
// more, and a repeated 191 runs none. The result is below the limit when the battle ends early.
int RunStepsUpTo(int lastStep) {
  while (zem::stepCount < lastStep && zem::CombatGoesOn()) zem::RunCombatStep();
  return zem::stepCount;
}

DrawLog::DrawLog() {
  recorded.clear();
  zem::randomDrawObserver = Record;
}

DrawLog::~DrawLog() {
  zem::randomDrawObserver = nullptr;
}

const std::vector<Draw>& DrawLog::draws() const {
  return recorded;
}

int DrawLog::Count(int step, int low, int high) const {
  int n = 0;
  for (const Draw& d : recorded) n += d.step == step && d.low == low && d.high == high;
  return n;
}

int DrawLog::CountInStep(int step) const {
  int n = 0;
  for (const Draw& d : recorded) n += d.step == step;
  return n;
}

int DrawLog::FirstStep(int low, int high) const {
  for (const Draw& d : recorded) {
    if (d.low == low && d.high == high) return d.step;
  }
  return 0;
}

std::vector<bool> ColourInFrames(int colour, const std::function<void()>& run) {
  namespace pacing = platform::pacing;
  // Flags are only ever set, so a pixel counts even if a later frame erases it.
  std::vector<bool> seen(platform::kScreenWidth * platform::kScreenHeight, false);
  const pacing::Mode before = pacing::CurrentMode();
  pacing::SetMode(pacing::Mode::kModel);
  pacing::SetFrameObserver([&seen, colour](const uint8_t* attributes, const int32_t*, double) {
    for (std::size_t k = 0; k < seen.size(); ++k) {
      if (attributes[k] == colour) seen[k] = true;
    }
  });
  run();
  // The observer refers to the local flags, so it must be gone before they are.
  pacing::SetFrameObserver({});
  pacing::SetMode(before);
  return seen;
}

bool Shown(const std::vector<bool>& seen, int x, int y) {
  // Without this test, x = 640 in row 10 would give index 7040, the first pixel of row 11.
  if (x < 0 || y < 0 || x >= platform::kScreenWidth || y >= platform::kScreenHeight) return false;
  return seen[static_cast<std::size_t>(y) * platform::kScreenWidth + x];
}

void WriteWeaponFiles() {
  std::vector<zem::WeaponSpec> beams;
  std::vector<zem::WeaponSpec> torpedoes;
  // Beam 5 and torpedo 10 both do 50 damage, but their crew kills, 5 and 10, tell them apart.
  for (int k = 1; k <= 10; ++k) {
    zem::WeaponSpec beam;
    beam.name = kit::NameField("Beam " + std::to_string(k));
    beam.damage = static_cast<zem::i16>(10 * k);
    beam.crewKill = static_cast<zem::i16>(k);
    beams.push_back(beam);
    zem::WeaponSpec torpedo;
    torpedo.name = kit::NameField("Torpedo " + std::to_string(k));
    torpedo.damage = static_cast<zem::i16>(5 * k);
    torpedo.crewKill = static_cast<zem::i16>(k);
    torpedoes.push_back(torpedo);
  }
  kit::WriteBeamSpecs("BEAMSPEC.DAT", beams);
  kit::WriteTorpedoSpecs("TORPSPEC.DAT", torpedoes);
}

}  // namespace combattest
