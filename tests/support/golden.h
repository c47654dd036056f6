// Whole screens against the committed images of tests/golden/: indexed PNGs whose pixel values
// are the attributes and whose palette holds the colour values, so the comparison is exact in
// both. With ZEM_UPDATE_GOLDEN=1 the images are rewritten instead; look at every one before
// committing it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zemtest {

struct Screen {
  std::vector<uint8_t> attributes;
  std::array<int32_t, 16> palette{};
};

// The framebuffer and the 16 colour values as they are now.
Screen TakeScreen();

// Expects the screen to match tests/golden/<name>.png; on a difference the actual screen is
// written to <name>.actual.png in the working directory for a look.
void ExpectGolden(const std::string& name, const Screen& screen);

}  // namespace zemtest
