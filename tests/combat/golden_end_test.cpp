// The screen a battle leaves for its final key wait, against committed images: a ship destroyed,
// and a ship captured by a planet. The images are indexed PNGs whose pixel values are the
// attributes and whose palette holds the colour values, so the comparison is exact in both.
//
// To rewrite the images after an intended change: ZEM_UPDATE_GOLDEN=1 ./test_combat
// --gtest_filter='GoldenEnd*', then look at every image before committing it.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/font_writer.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/fixtures.h"
#include "tests/support/screen_fixtures.h"
#include "tools/report/report_lib.h"
#include "viewer/core/state.h"

namespace {

constexpr int kPlayer = 3;

bool Updating() {
  const char* update = std::getenv("ZEM_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

void ExpectScreenMatches(const std::string& name) {
  const uint8_t* fb = platform::Framebuffer();
  const std::vector<uint8_t> attributes(fb, fb + platform::kScreenWidth * platform::kScreenHeight);
  std::array<int32_t, 16> palette{};
  for (int a = 0; a < 16; ++a) palette[a] = platform::PaletteAttribute(a);

  const std::string path = std::string(ZEM_SOURCE_DIR) + "/tests/golden/" + name + ".png";
  std::string error;
  if (Updating()) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(platform::headless::WritePng(path, attributes.data(), palette.data(),
                                             platform::kScreenWidth, platform::kScreenHeight,
                                             &error))
        << error;
    return;
  }
  platform::headless::IndexedImage golden;
  ASSERT_TRUE(platform::headless::ReadPng(path, golden, &error)) << path << ": " << error;
  ASSERT_EQ(golden.width, platform::kScreenWidth);
  ASSERT_EQ(golden.height, platform::kScreenHeight);
  int differing = 0;
  int first = -1;
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    if (attributes[i] == golden.attributes[i]) continue;
    if (first < 0) first = static_cast<int>(i);
    ++differing;
  }
  EXPECT_EQ(differing, 0) << name << ": first difference at (" << first % platform::kScreenWidth
                          << ", " << first / platform::kScreenWidth << ")";
  for (int a = 0; a < 16; ++a) EXPECT_EQ(palette[a], golden.palette[a]) << name << " " << a;
  if (differing > 0) {
    platform::headless::WritePng(name + ".actual.png", attributes.data(), palette.data(),
                                 platform::kScreenWidth, platform::kScreenHeight);
  }
}

class GoldenEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    zemtest::FixtureSet set;
    set.player = kPlayer;
    set.tokstub = false;
    zemtest::WriteFixtureSet(dir.path(), set);
    kit::WriteGlyphFont("TECH.MOF", zemtest::ScreenshotFont());
    report::StartReportRun(kPlayer);
  }
  zemtest::TempDir dir;
};

// The player's ship destroys the other's: wreck picture, debris, the survivor on the strip.
TEST_F(GoldenEnd, ShipDestroyed) {
  const report::BattleSummary s = report::ReplayBattle(zemtest::ShipBattle(kPlayer), 1, false);
  ASSERT_TRUE(s.fatal.empty()) << s.fatal;
  ASSERT_EQ(s.outcome, "right destroyed");
  ExpectScreenMatches("combat_end_ship");
}

// The ship loses its crew to the planet's beams but fights on and destroys the planet: the
// capture flashes, the planet's debris, the planet with its name and picture drawn again, the
// surviving ship, and the message for the player who owns the planet.
TEST_F(GoldenEnd, PlanetDestroyedByACapturedShip) {
  zem::BattleRecordFields r = zemtest::PlanetBattle(kPlayer);
  r.rightMass = 50;
  r.leftMass = 300;
  r.leftCrew = 3;
  const report::BattleSummary s = report::ReplayBattle(r, 1, false);
  ASSERT_TRUE(s.fatal.empty()) << s.fatal;
  ASSERT_EQ(s.outcome, "right destroyed, left captured");
  ExpectScreenMatches("combat_end_planet");
}

}  // namespace
