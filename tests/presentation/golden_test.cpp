// Whole screens against committed images: the battle browser and the combat screen against a
// ship and against a planet, from the real start-up on fixture files. The images are indexed
// PNGs (tests/support/golden.h).
//
// To rewrite the images after an intended change: ZEM_UPDATE_GOLDEN=1 ./test_presentation
// --gtest_filter='Golden*', then look at every image before committing it.
#include "tests/support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/battle_writer.h"
#include "kit/font_writer.h"
#include "kit/handoff_writer.h"
#include "kit/picture_writer.h"
#include "kit/weapon_writer.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/fixtures.h"
#include "tests/support/screen_fixtures.h"
#include "viewer/battles/browser.h"
#include "viewer/presentation/combat_screen.h"
#include "viewer/startup/startup.h"

namespace zem {
namespace {

using zemtest::ExpectGolden;
using zemtest::Screen;
using zemtest::TakeScreen;

// Player 3's battles: the player's ship against another player's, then another player's ship
// against the player's planet; a legible font and pictures that look like what they stand for.
// They are the sample battles of player 3 as the images were drawn: without the masses and
// identifiers (the planet's id 200 stays, which with temperature 50 gives picture 41) and with
// the right ship undamaged.
BattleRecordFields GoldenShipBattle() {
  BattleRecordFields r = zemtest::ShipBattle(3);
  r.leftMass = r.rightMass = 0;
  r.leftId = r.rightId = 0;
  r.rightDamage = 0;
  return r;
}

BattleRecordFields GoldenPlanetBattle() {
  BattleRecordFields r = zemtest::PlanetBattle(3);
  r.leftMass = 0;
  r.leftId = 0;
  return r;
}

class GoldenRun {
 public:
  GoldenRun() {
    kit::WritePathDat(dir_.path(), "");
    kit::WriteHandoff(dir_.path(), 3);
    kit::WriteBattleFile(dir_.File("ZEM3.DAT"), {GoldenShipBattle(), GoldenPlanetBattle()});
    kit::WriteBeamSpecs(dir_.File("BEAMSPEC.DAT"), zemtest::NamedWeaponSpecs("Lance"));
    kit::WriteTorpedoSpecs(dir_.File("TORPSPEC.DAT"), zemtest::NamedWeaponSpecs("Dart"));
    kit::WriteGlyphFont(dir_.File("TECH.MOF"), zemtest::ScreenshotFont());
    std::vector<std::optional<kit::Picture>> pictures;
    for (int n = 1; n <= 151; ++n) pictures.emplace_back(zemtest::ShowcasePicture(n));
    kit::WritePictureArchive(dir_.File("RESOURCE.PLN"), pictures);
    platform::PlatformStartRun();
    StartUp();
  }
  ~GoldenRun() { platform::headless::SetKeyWaitObserver(nullptr); }

  // Browses with the keys; the screen as it was at the first key wait is kept.
  void Browse(std::string_view keys) {
    ASSERT_TRUE(platform::headless::SetKeyScript(keys));
    platform::headless::SetKeyWaitObserver([this] {
      if (!browser_) browser_ = TakeScreen();
    });
    const zemtest::RunEnd end = zemtest::RunUntilExit([] { BrowseBattles(); });
    ASSERT_FALSE(end.exited) << end.fatalMessage;
  }

  const std::optional<Screen>& browser() const { return browser_; }

 private:
  zemtest::TempDir dir_;
  std::optional<Screen> browser_;
};

TEST(Golden, Browser) {
  GoldenRun run;
  run.Browse("p");
  ASSERT_TRUE(run.browser().has_value());
  ExpectGolden("browser", *run.browser());
}

TEST(Golden, CombatScreenAgainstAShip) {
  GoldenRun run;
  run.Browse("p");
  DrawCombatScreen();
  ExpectGolden("combat_ship", TakeScreen());
}

TEST(Golden, CombatScreenAgainstAPlanet) {
  GoldenRun run;
  run.Browse("DOWN p");
  ASSERT_EQ(BattleRecord.isPlanet, 1);
  DrawCombatScreen();
  ExpectGolden("combat_planet", TakeScreen());
}

}  // namespace
}  // namespace zem
