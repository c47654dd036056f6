// ZEM on a web page: the page's entry. The page writes the game's files into the program's file
// system (the demo's data and whatever the player dropped, in /game and /game/data), configures
// the run, and calls main; main acts as the launcher (PATH.DAT, ZEMINIT.TMP for the player) and
// starts the viewer, which then runs as it does in the window. Each run is a fresh instance of
// the program, so the viewer starts from nothing every time.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit/handoff_writer.h"
#include "platform/common/key_script.h"
#include "platform/common/pacing.h"
#include "platform/common/tone_wave.h"
#include "platform/platform.h"
#include "platform/web/web_backend.h"
#include "tools/replay/replay_controller.h"
#include "tools/zemkit/battle_checks.h"
#include "viewer/battles/battle_file.h"
#include "viewer/combat/combat.h"
#include "viewer/core/battle_fields.h"
#include "viewer/startup/startup.h"

namespace {

struct Launch {
  int player = 1;
  bool scripted = false;
  std::string keys;
};
Launch launch;

bool WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// A record as the replay leaves it: the fields the combat changes are left out.
zem::BattleRecordFields Unchanging(zem::BattleRecordFields record) {
  record.leftShield = record.rightShield = 0;
  record.leftDamage = record.rightDamage = 0;
  record.leftCrew = record.rightCrew = 0;
  record.leftAmmo = record.rightAmmo = 0;
  record.rightBeamType = 0;
  return record;
}

// The pacing clock at the start of the replay's first step, taken before the replay controller
// sees the step (the controller may move the replay there, as a shared link's step does). The
// controller's own observer is called after it.
double replayStartSeconds = 0.0;
zem::StepStartObserver controllerObserver = nullptr;

void OnStepStart(zem::i16 step) {
  if (step == 1) replayStartSeconds = platform::pacing::VirtualSeconds();
  if (controllerObserver != nullptr) controllerObserver(step);
}

}  // namespace

extern "C" {

// The samples of a note as the page plays it: `count` samples of a square wave of `frequencyHz`
// at `rate` samples a second, from the note's first sample, at full scale 1 for the naive wave's
// level, written by the window's own wave (the naive one when `naive`). They stay where the
// returned pointer says until the next call; nullptr for no samples or more than ten seconds.
EMSCRIPTEN_KEEPALIVE float* zem_web_tone_samples(int frequencyHz, int count, int rate, int naive) {
  constexpr int16_t kLevel = 6000;
  static std::vector<int16_t> wave;
  static std::vector<float> samples;
  if (count <= 0 || rate <= 0 || count > 10 * rate) return nullptr;
  wave.resize(static_cast<std::size_t>(count));
  samples.resize(static_cast<std::size_t>(count));
  platform::WriteToneSamples(
      naive != 0 ? platform::ToneWave::kNaive : platform::ToneWave::kBandLimited, frequencyHz,
      false, rate, kLevel, 0, count, wave.data());
  for (int i = 0; i < count; ++i) samples[i] = static_cast<float>(wave[i]) / kLevel;
  return samples.data();
}

// Settings of the next run: the player, the speed (see platform/web/web_backend.h), whether the
// keys come from the key script `keys` instead of the page, and whether frames and tones go to
// the test log. Returns 0 when the key script is not understood.
EMSCRIPTEN_KEEPALIVE int zem_web_configure(int player, double speed, int scripted, const char* keys,
                                           int logging) {
  launch.player = player;
  launch.scripted = scripted != 0;
  launch.keys = keys;
  if (launch.scripted && !platform::keyscript::Set(launch.keys)) return 0;
  platform::web::Settings settings;
  settings.speed = speed;
  settings.scripted = launch.scripted;
  settings.logging = logging != 0;
  platform::web::Configure(settings);
  return 1;
}

// A move in the replay under way, as the window's keys make it: `kind` 1 by `steps` steps, 2 to
// step `steps`, 3 the start, 4 the end, 5 pause or go on (platform::SeekKind). The controller
// takes it at the next step start, or at once while paused; nothing when no replay runs.
// Returns 0 for a kind it does not know or when no replay runs.
EMSCRIPTEN_KEEPALIVE int zem_web_seek(int kind, int steps) {
  if (kind < 1 || kind > 5 || platform::ReplayStep() == 0) return 0;
  platform::RequestSeek(platform::SeekRequest{static_cast<platform::SeekKind>(kind), steps});
  return 1;
}

// The replay under way: its step (0 when none runs), its steps and whether it is paused.
EMSCRIPTEN_KEEPALIVE int zem_web_replay_step() {
  return platform::ReplayStep();
}
EMSCRIPTEN_KEEPALIVE int zem_web_replay_steps() {
  return platform::ReplaySteps();
}
EMSCRIPTEN_KEEPALIVE int zem_web_replay_paused() {
  return platform::ReplayPaused() ? 1 : 0;
}

// Where the replay under way stands, in seconds of the pacing clock from the start of its first
// step: the clock as it reads now (a paused replay's clock stands at the start of the step shown,
// and a move puts it where the unbroken replay has it); 0 when no replay runs.
EMSCRIPTEN_KEEPALIVE double zem_web_replay_seconds() {
  if (platform::ReplayStep() == 0) return 0.0;
  return platform::pacing::VirtualSeconds() - replayStartSeconds;
}

// The pace from now on: 1 real time, 0.5 half, 2 double (see platform/web/web_backend.h).
EMSCRIPTEN_KEEPALIVE void zem_web_set_speed(double speed) {
  platform::web::SetSpeed(speed);
}

// The number of the battle the viewer shows or replays (counted from 1 in the battle file), or 0
// when there is none yet. The replay changes the shields, damage, crews, ammunition and a
// planet's beam type of the record in memory; the rest identifies the battle.
EMSCRIPTEN_KEEPALIVE int zem_web_shown_battle() {
  const zem::BattleRecordFields shown = Unchanging(zem::BattleRecord);
  if (shown == zem::BattleRecordFields{}) return 0;
  std::FILE* file = std::fopen(zem::BattleFileName().c_str(), "rb");
  if (file == nullptr) return 0;
  std::vector<uint8_t> record(zem::kBattleRecordSize);
  int found = 0;
  std::fseek(file, 2, SEEK_SET);
  for (int k = 1; k <= 32767; ++k) {
    if (std::fread(record.data(), 1, record.size(), file) != record.size()) break;
    const zem::BattleRecordFields candidate = zem::DecodeBattleRecord(record.data());
    if (candidate == zem::BattleRecord) {
      found = k;  // as the browser shows it: the exact record
      break;
    }
    if (found == 0 && Unchanging(candidate) == shown) found = k;
  }
  std::fclose(file);
  return found;
}

// The record's layout, from the one table of it: a JSON array of { name, offset, kind } with
// kind "seed", "number" or "name", in file order.
EMSCRIPTEN_KEEPALIVE const char* zem_web_record_fields() {
  static const std::string json = [] {
    std::string out = "[";
    for (const zem::BattleField& f : zem::kBattleFields) {
      const char* kind = f.kind == zem::FieldKind::kSeed
                             ? "seed"
                             : (f.kind == zem::FieldKind::kName ? "name" : "number");
      if (out.size() > 1) out += ",";
      out += "{\"name\":\"" + std::string(f.name) + "\",\"offset\":" + std::to_string(f.offset) +
             ",\"kind\":\"" + kind + "\"}";
    }
    return out + "]";
  }();
  return json.c_str();
}

// The ranges of the record's fields, as the kit checks them: a JSON array (see
// tools/zemkit/battle_checks.h). The page's editor takes its limits and units from it.
EMSCRIPTEN_KEEPALIVE const char* zem_web_field_ranges() {
  static const std::string json = zemkit::BattleFieldRangesJson();
  return json.c_str();
}

// The kit's complaints about the 100-byte record at `bytes`, as a JSON array of { field,
// message, wanted }, empty when the record is sound. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zem_web_record_problems(const uint8_t* bytes) {
  static std::string json;
  json = "[";
  for (const zemkit::FieldProblem& p :
       zemkit::BattleRecordProblems(zem::DecodeBattleRecord(bytes))) {
    if (json.size() > 1) json += ",";
    json += "{\"field\":\"" + p.field + "\",\"message\":\"" + p.message + "\",\"wanted\":\"" +
            p.wanted + "\"}";
  }
  json += "]";
  return json.c_str();
}
}

int main() {
  // The launcher's part: the data folder, the hand-off file for the player, and the companion,
  // which on the page is the end of the run.
  const std::string prefix = "data/";
  const bool ready = WriteFile("PATH.DAT", std::vector<uint8_t>(prefix.begin(), prefix.end())) &&
                     WriteFile("data/ZEMINIT.TMP", kit::EncodeHandoff(launch.player)) &&
                     WriteFile("TOKSTUB", {}) && chmod("TOKSTUB", 0755) == 0;
  if (!ready) std::fprintf(stderr, "ZEM: the game's files cannot be written\n");
  platform::PlatformStartRun();
  if (launch.scripted) platform::keyscript::Set(launch.keys);
  replay::InstallController();
  controllerObserver = zem::stepStartObserver;
  zem::stepStartObserver = &OnStepStart;
  zem::ZemMain();
}
