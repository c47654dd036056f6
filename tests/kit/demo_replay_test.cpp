// The demo's twelve battles played through the browser on the headless backend with the pacing
// model, as a player sees them: every presented frame, the screen at every key wait and the tone
// log, each hashed, must match tests/golden/demo_replay.txt. Work that makes the drawing cheaper
// must not change a single pixel or tone.
//
// When a change is meant to move frames or tones, check what moved (the file has one line per key
// wait: frames, screen, tones) and write the reference again:
//   ZEM_UPDATE_DEMO_REPLAY=1 build/ci/tests/test_kit --gtest_filter='DemoReplay.*'
#include <gtest/gtest.h>

#ifdef ZEMKIT_HAVE_REPORT

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "kit/weapon_writer.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/fixtures.h"
#include "tools/headless/headless_runner.h"
#include "tools/zemkit/battles_toml.h"
#include "tools/zemkit/toml_support.h"
#include "tools/zemkit/weapons_toml.h"
#include "viewer/battles/battle_file.h"

namespace {

constexpr int kPixels = platform::kScreenWidth * platform::kScreenHeight;

uint64_t Mix(uint64_t hash, std::string_view bytes) {
  const uint64_t h = std::hash<std::string_view>{}(bytes);
  return (hash ^ h) * 0x9E3779B97F4A7C15ull + (hash >> 29);
}

uint64_t ScreenHash(const uint8_t* attributes, const int32_t* palette) {
  uint64_t h = Mix(0, {reinterpret_cast<const char*>(attributes), kPixels});
  return Mix(h, {reinterpret_cast<const char*>(palette), 16 * sizeof(int32_t)});
}

// One line per key wait: what was presented since the previous wait, the screen at the wait,
// and the tones sounded since the previous wait.
struct Recorder {
  std::vector<std::string> lines;
  int64_t frames = 0;
  uint64_t framesHash = 0;
  std::size_t tonesSeen = 0;

  void Frame(const uint8_t* attributes, const int32_t* palette) {
    ++frames;
    framesHash = (framesHash * 31) ^ ScreenHash(attributes, palette);
  }
  void Wait() {
    std::array<int32_t, 16> palette{};
    for (int a = 0; a < 16; ++a) palette[a] = platform::PaletteAttribute(a);
    const auto& tones = platform::headless::Tones();
    uint64_t tonesHash = 0;
    for (std::size_t k = tonesSeen; k < tones.size(); ++k) {
      const std::string tone =
          std::to_string(tones[k].frequencyHz) + " " + std::to_string(tones[k].periods) + "\n";
      tonesHash = Mix(tonesHash, tone);
    }
    char line[200];
    std::snprintf(
        line, sizeof line, "wait %zu: frames %lld %016llx screen %016llx tones %zu %016llx",
        lines.size() + 1, static_cast<long long>(frames),
        static_cast<unsigned long long>(framesHash),
        static_cast<unsigned long long>(ScreenHash(platform::Framebuffer(), palette.data())),
        tones.size() - tonesSeen, static_cast<unsigned long long>(tonesHash));
    lines.emplace_back(line);
    frames = 0;
    framesHash = 0;
    tonesSeen = tones.size();
  }
};

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

// Plays the demo's battles with the given pacing and returns one line per key wait; frames are
// recorded only when `frames`.
std::vector<std::string> PlayDemo(platform::pacing::Mode mode, bool frames) {
  const std::string source = ZEM_SOURCE_DIR;
  const toml::table battlesToml = zemkit::ReadTomlFile(source + "/demo/battles.toml");
  const kit::Bytes file = zemkit::BuildBattleFile(battlesToml, "battles.toml", false);
  std::vector<zem::BattleRecordFields> battles;
  for (std::size_t k = 0; 2 + 100 * (k + 1) <= file.size(); ++k) {
    battles.push_back(zem::DecodeBattleRecord(file.data() + 2 + 100 * k));
  }
  EXPECT_EQ(battles.size(), 12u);

  zemtest::TempDir dir;
  zemtest::FixtureSet set;
  set.player = 1;
  set.battles = battles;
  zemtest::WriteFixtureSet(dir.path(), set);
  const zemkit::WeaponTables weapons = zemkit::ReadWeaponTables(
      zemkit::ReadTomlFile(source + "/demo/weapons.toml"), "weapons.toml", false);
  kit::WriteBeamSpecs(dir.File("BEAMSPEC.DAT"), weapons.beams);
  kit::WriteTorpedoSpecs(dir.File("TORPSPEC.DAT"), weapons.torpedoes);

  Recorder recorder;
  if (frames) {
    platform::pacing::SetFrameObserver([&](const uint8_t* attributes, const int32_t* palette,
                                           double) { recorder.Frame(attributes, palette); });
  }
  platform::headless::SetKeyWaitObserver([&] { recorder.Wait(); });
  runner::HeadlessOptions options;
  options.keys = "P SPACE";
  for (std::size_t k = 2; k <= battles.size(); ++k) options.keys += " DOWN P SPACE";
  options.pacing = mode;
  const runner::HeadlessResult result = runner::RunHeadless(options);
  platform::pacing::SetFrameObserver({});
  platform::headless::SetKeyWaitObserver({});
  EXPECT_TRUE(result.scriptRanOut) << result.error << result.fatalMessage;
  EXPECT_EQ(result.keysDelivered, static_cast<int>(3 * battles.size() - 1));
  return recorder.lines;
}

// A line from "screen" on: the screen and the tones at a key wait.
std::string ScreenAndTones(const std::string& line) {
  const std::size_t at = line.find(" screen ");
  return at == std::string::npos ? line : line.substr(at);
}

TEST(DemoReplay, FramesScreensAndTonesAreUnchanged) {
  const std::string reference = std::string(ZEM_SOURCE_DIR) + "/tests/golden/demo_replay.txt";
  const std::vector<std::string> lines = PlayDemo(platform::pacing::Mode::kModel, true);
  if (std::getenv("ZEM_UPDATE_DEMO_REPLAY") != nullptr) {
    std::ofstream out(reference);
    out << "# The demo's battles through the browser with the pacing model, one line per key "
           "wait.\n"
        << "# Written by ZEM_UPDATE_DEMO_REPLAY=1 test_kit --gtest_filter='DemoReplay.*'\n";
    for (const std::string& line : lines) out << line << "\n";
    GTEST_SKIP() << "wrote " << reference;
  }
  const std::vector<std::string> expected = ReadLines(reference);
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(lines[k], expected[k]) << "key wait " << k + 1;
  }
}

// Without frames to present the screen takes other paths (no persistence buffer, text cells
// that still hold their character are not painted again): the screens and tones at the key waits
// must be the same.
TEST(DemoReplay, ScreensAndTonesAreTheSameWithoutFrames) {
  const std::string reference = std::string(ZEM_SOURCE_DIR) + "/tests/golden/demo_replay.txt";
  const std::vector<std::string> lines = PlayDemo(platform::pacing::Mode::kOff, false);
  const std::vector<std::string> expected = ReadLines(reference);
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(ScreenAndTones(lines[k]), ScreenAndTones(expected[k])) << "key wait " << k + 1;
  }
}

}  // namespace

#endif
