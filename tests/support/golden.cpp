/*
 * Captures the framebuffer with its 16 colours and checks it against a stored PNG, or rewrites
 * that PNG when the environment asks for it. Pixel differences are counted and reported once, with
 * the place of the first, while each differing colour gets a failure of its own.
 */
#include "tests/support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace zemtest {
namespace {

bool Updating() {
  const char* update = std::getenv("ZEM_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

}  // namespace

Screen TakeScreen() {
  Screen screen;
  const uint8_t* fb = platform::Framebuffer();
  // The pixels are copied, so drawing after the capture does not change the screen held here.
  screen.attributes.assign(fb, fb + platform::kScreenWidth * platform::kScreenHeight);
  for (int a = 0; a < 16; ++a) screen.palette[a] = platform::PaletteAttribute(a);
  return screen;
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
  // A fatal assertion leaves only this function. An unreadable image or one of another size
  // therefore stops here, before the loop below indexes its pixels.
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
  // The index runs row by row: on a screen 640 wide, index 1283 would be reported as (3, 2).
  EXPECT_EQ(differing, 0) << name << ": first difference at (" << first % platform::kScreenWidth
                          << ", " << first / platform::kScreenWidth << ")";
  for (int a = 0; a < 16; ++a) {
    EXPECT_EQ(screen.palette[a], golden.palette[a]) << name << " attribute " << a;
  }
  if (differing > 0) {
    platform::headless::WritePng(name + ".actual.png", screen.attributes.data(),
                                 screen.palette.data(), platform::kScreenWidth,
                                 platform::kScreenHeight);
  }
}

}  // namespace zemtest
