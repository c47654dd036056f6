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
BattleRecordFields GoldenShipBattle() {
  BattleRecordFields r;
  r.seed = 7;
  r.leftName = kit::NameField("Harrow");
  r.leftCrew = 240;
  r.leftOwner = 3;
  r.leftPicture = 10;
  r.leftBeamType = 4;
  r.leftBeamCount = 5;
  r.leftTorpedoType = 3;
  r.leftAmmo = 20;
  r.leftLauncherCount = 2;
  r.rightName = kit::NameField("Quillon");
  r.rightCrew = 160;
  r.rightOwner = 4;
  r.rightPicture = 12;
  r.rightBeamType = 6;
  r.rightBeamCount = 3;
  r.rightBayCount = 4;
  r.rightTorpedoType = 1;
  r.rightAmmo = 12;
  r.leftShield = 100;
  r.rightShield = 85;
  return r;
}

BattleRecordFields GoldenPlanetBattle() {
  BattleRecordFields r;
  r.seed = 58;
  r.planetTemperature = 50;
  r.isPlanet = 1;
  r.leftName = kit::NameField("Tessaly");
  r.leftCrew = 80;
  r.leftOwner = 4;
  r.leftPicture = 14;
  r.leftBeamType = 2;
  r.leftBeamCount = 2;
  r.leftBayCount = 2;
  r.leftTorpedoType = 1;
  r.leftAmmo = 6;
  r.rightName = kit::NameField("Orrim Prime");
  r.rightCrew = 900;
  r.rightId = 200;  // with temperature 50: picture 41
  r.rightOwner = 3;
  r.rightBeamType = 8;
  r.rightBeamCount = 4;
  r.leftShield = 70;
  r.rightShield = 100;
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
