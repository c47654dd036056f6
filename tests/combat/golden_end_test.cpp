// The screen a battle leaves for its final key wait, against committed images: a ship destroyed,
// and a ship captured by a planet (the images: tests/support/golden.h).
//
// To rewrite the images after an intended change: ZEM_UPDATE_GOLDEN=1 ./test_combat
// --gtest_filter='GoldenEnd*', then look at every image before committing it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/font_writer.h"
#include "platform/platform.h"
#include "tests/support/fixtures.h"
#include "tests/support/golden.h"
#include "tests/support/screen_fixtures.h"
#include "tools/report/report_lib.h"
#include "viewer/core/state.h"

namespace {

constexpr int kPlayer = 3;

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
  zemtest::ExpectGolden("combat_end_ship", zemtest::TakeScreen());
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
  zemtest::ExpectGolden("combat_end_planet", zemtest::TakeScreen());
}

}  // namespace
