// Whole screens against committed images: the battle browser and the combat screen against a
// ship and against a planet, from the real start-up on fixture files. The images are indexed
// PNGs whose pixel values are the attributes and whose palette holds the colour values, so the
// comparison is exact in both.
//
// To rewrite the images after an intended change: ZEM_UPDATE_GOLDEN=1 ./test_presentation
// --gtest_filter='Golden*', then look at every image before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/font_writer.h"
#include "kit/picture_writer.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/fixtures.h"
#include "tests/support/screen_fixtures.h"
#include "viewer/battles/browser.h"
#include "viewer/presentation/combat_screen.h"
#include "viewer/startup/startup.h"

namespace zem {
namespace {

struct Screen {
  std::vector<uint8_t> attributes;
  std::array<int32_t, 16> palette{};
};

Screen TakeScreen() {
  Screen screen;
  const uint8_t* fb = platform::Framebuffer();
  screen.attributes.assign(fb, fb + platform::kScreenWidth * platform::kScreenHeight);
  for (int a = 0; a < 16; ++a) screen.palette[a] = platform::PaletteAttribute(a);
  return screen;
}

bool Updating() {
  const char* update = std::getenv("ZEM_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

void ExpectGolden(const std::string& name, const Screen& screen) {
  const std::string path = std::string(ZEM_SOURCE_DIR) + "/tests/golden/" + name + ".png";
  std::string error;
  if (Updating()) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(platform::headless::WritePng(path, screen.attributes.data(), screen.palette.data(),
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
  for (std::size_t i = 0; i < screen.attributes.size(); ++i) {
    if (screen.attributes[i] != golden.attributes[i]) {
      if (first < 0) first = static_cast<int>(i);
      ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << name << ": first difference at (" << first % platform::kScreenWidth
                          << ", " << first / platform::kScreenWidth << ")";
  for (int a = 0; a < 16; ++a) {
    EXPECT_EQ(screen.palette[a], golden.palette[a]) << name << " attribute " << a;
  }
  if (differing > 0) {
    // Kept next to the test binary's working directory for a look.
    platform::headless::WritePng(name + ".actual.png", screen.attributes.data(),
                                 screen.palette.data(), platform::kScreenWidth,
                                 platform::kScreenHeight);
  }
}

// The fixture set of the start-up tests (player 3: a battle of the player's ship, then one of
// the player's planet), with a legible font and pictures that look like what they stand for.
class GoldenRun {
 public:
  GoldenRun() {
    zemtest::FixtureSet set;
    set.tokstub = false;
    zemtest::WriteFixtureSet(dir_.path(), set);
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
