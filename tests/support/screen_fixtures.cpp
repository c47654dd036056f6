/*
 * Runs viewer code in a scratch directory, reads back what it drew, and makes pictures, archives
 * and fonts for it to draw. The probes ask the platform for pixels one at a time, so they see the
 * screen as it is when they are called. Text is recognised by comparing each cell with the
 * platform's own character table. The showcase pictures get their shapes from pattern functions,
 * and their generated palettes are then replaced by chosen ones.
 */
#include "tests/support/screen_fixtures.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "kit/picture_writer.h"
#include "platform/common/cp437_font.h"
#include "platform/common/run_state.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "viewer/startup/fresh_run.h"

namespace zemtest {

// The directory member is constructed before this body runs, so the fresh run already starts
// inside the scratch directory.
ScratchRun::ScratchRun() {
  zem::StartFreshRun({.stage = zem::FreshRunStage::kState, .pacing = zem::FreshRunPacing::kAsSet});
}

// Only the platform's exit exception is caught. When the body simply returns, exited stays false,
// and any other exception goes on to the caller.
RunEnd RunUntilExit(const std::function<void()>& body) {
  RunEnd end;
  try {
    body();
  } catch (const platform::headless::RunEnded& ended) {
    end.exited = true;
    end.status = ended.status;
    end.fatalMessage = platform::internal::ReportedFatalMessage();
  }
  return end;
}

int CountPixels(int x1, int y1, int x2, int y2, int colour) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const int c = platform::GetPixel(x, y);
      if (colour < 0 ? c != 0 : c == colour) ++count;
    }
  }
  return count;
}

bool AllPixels(int x1, int y1, int x2, int y2, int colour) {
  // Both corners belong to the rectangle: (2, 3) to (5, 4) is 4 * 2 = 8 pixels, and all of them
  // must match.
  return CountPixels(x1, y1, x2, y2, colour) == (x2 - x1 + 1) * (y2 - y1 + 1);
}

namespace {

// Compares shapes only: any non-zero pixel counts as ink, whatever its colour. Bit 7 of a font row
// is the leftmost pixel.
bool CellShows(int x0, int y0, int code) {
  for (int y = 0; y < platform::kCellHeight; ++y) {
    for (int x = 0; x < platform::kCellWidth; ++x) {
      const bool ink = (platform::internal::kCp437Font[code][y] >> (7 - x)) & 1;
      if (ink != (platform::GetPixel(x0 + x, y0 + y) != 0)) return false;
    }
  }
  return true;
}

}  // namespace

std::string CellText(int row, int column, int count) {
  std::string text;
  for (int c = column; c < column + count; ++c) {
    // Rows and columns count from 1, so cell (1, 1) starts at pixel (0, 0).
    const int x0 = (c - 1) * platform::kCellWidth;
    const int y0 = (row - 1) * platform::kCellHeight;
    // Printable codes first, so that a blank cell reads as a space.
    int found = -1;
    for (int i = 0; i < 256 && found < 0; ++i) {
      // Codes are tried as 32..255 and then 0..31. Where several codes share one shape, the first
      // in this order wins.
      const int code = (i + 32) % 256;
      if (CellShows(x0, y0, code)) found = code;
    }
    text += found < 0 ? '\x7f' : static_cast<char>(found);
  }
  return text;
}

int CellColour(int row, int column) {
  int colour = 0;
  for (int y = 0; y < platform::kCellHeight; ++y) {
    for (int x = 0; x < platform::kCellWidth; ++x) {
      colour = std::max(colour, platform::GetPixel((column - 1) * platform::kCellWidth + x,
                                                   (row - 1) * platform::kCellHeight + y));
    }
  }
  return colour;
}

kit::Picture MakePicture(int width, int height, const std::function<uint8_t(int, int)>& pattern,
                         int seed) {
  kit::Picture p;
  p.width = width;
  p.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) p.pixels.push_back(pattern(x, y));
  }
  // Components 10..59, different for every attribute and seed.
  for (int a = 0; a < 5; ++a) {
    // Seed 1 gives the first attribute 17, 26 and 20.
    p.palette[a] = {static_cast<zem::i16>(10 + (seed * 7 + a * 11) % 50),
                    static_cast<zem::i16>(10 + (seed * 13 + a * 5 + 3) % 50),
                    static_cast<zem::i16>(10 + (seed * 3 + a * 17 + 7) % 50)};
  }
  return p;
}

void WriteArchive(const std::string& path,
                  const std::vector<std::pair<int, kit::Picture>>& pictures) {
  int last = 0;
  // The highest number sets the archive's length. Numbers start at 1, since picture 3 goes to slot
  // 2, and a number given twice keeps the later picture.
  for (const auto& entry : pictures) last = std::max(last, entry.first);
  std::vector<std::optional<kit::Picture>> slots(static_cast<std::size_t>(last));
  for (const auto& [number, picture] : pictures) slots[number - 1] = picture;
  kit::WritePictureArchive(path, slots);
}

kit::GlyphRows BlockFont(const std::function<int(int)>& width) {
  kit::GlyphRows glyphs{};
  for (int g = 0; g < 96; ++g) {
    // Glyph 0 stands for code 33. The clamp keeps the row within its 16 bits: width 3 gives 7,
    // width 16 gives 65535 and a negative width gives an empty glyph.
    const int w = std::clamp(width(g + 33), 0, 16);
    const auto row = static_cast<uint16_t>((1u << w) - 1);
    for (int r = 0; r < 8; ++r) glyphs[g][r] = row;
  }
  return glyphs;
}

kit::GlyphRows ScreenshotFont() {
  kit::GlyphRows glyphs{};
  for (int g = 0; g < 96; ++g) {
    for (int r = 0; r < 16; ++r) {
      const uint8_t cell = platform::internal::kCp437Font[g + 33][r];
      uint16_t row = 0;
      for (int x = 0; x < 8; ++x) {
        // The bit order is mirrored: the platform's font has the leftmost pixel in bit 7, the
        // glyph rows have it in bit 0.
        if ((cell >> (7 - x)) & 1) row |= static_cast<uint16_t>(1u << x);
      }
      // Each pixel also sets its right neighbour: binary 11 becomes 111. A character that fills
      // all 8 columns therefore grows to 9.
      glyphs[g][r] = static_cast<uint16_t>(row | (row << 1));
    }
  }
  return glyphs;
}

namespace {

// A palette given as (red, green, blue) per attribute, stored in the tables' red, blue, green
// column order.
std::array<zem::ColourTriple, 5> Palette(const std::array<std::array<int, 3>, 5>& rgb) {
  std::array<zem::ColourTriple, 5> triples{};
  for (std::size_t a = 0; a < 5; ++a) {
    // The last two components change places: red 20, green 30, blue 50 is stored as 20, 50, 30.
    triples[a] = {static_cast<zem::i16>(rgb[a][0]), static_cast<zem::i16>(rgb[a][2]),
                  static_cast<zem::i16>(rgb[a][1])};
  }
  return triples;
}

kit::Picture Planet(int number) {
  return MakePicture(
      96, 88,
      [number](int x, int y) -> uint8_t {
        const int dx = x - 47;
        const int dy = y - 43;
        const int d2 = dx * dx + dy * dy;
        // The disc has radius 42 around (47, 43), so it spans columns 5..89 and rows 1..85 and
        // fits the picture with a margin of attribute 0.
        if (d2 > 42 * 42) return 0;
        if (d2 > 40 * 40) return 5;  // rim
        // The squared distance from the middle column bends the bands, by 1600 / 60 = 26 rows at
        // 40 columns out. The number shifts them by 3 rows each. For planet 1 the centre gives 46
        // / 9 = 5 and so attribute 2.
        const int band = (y + (dx * dx) / 60 + number * 3) / 9;
        return static_cast<uint8_t>(1 + band % 4);
      },
      number);
}

kit::Picture Emblem(int number) {
  return MakePicture(
      64, 72,
      [number](int x, int y) -> uint8_t {
        // A shield: straight top half, pointed bottom half.
        const int half = y < 36 ? 30 : 30 - (y - 36) * 30 / 36;
        const int dx = x - 31;
        // The half width is 30 down to row 36, 15 at row 54 and 1 at row 71, so the point ends
        // three pixels wide.
        if (dx < -half || dx > half) return 0;
        if (dx <= -half + 2 || dx >= half - 2 || y < 3) return 1;
        // Two sets of diagonals cross into a lattice. Adding 80 keeps the second sum positive, as
        // x - y can fall to -71, and being a multiple of 16 it does not move the lines.
        if ((x + y + number) % 16 < 2 || (x - y + 80) % 16 < 2) return 3;
        return static_cast<uint8_t>(x < 32 ? 2 : 4);
      },
      number);
}

kit::Picture Ship(int number) {
  return MakePicture(
      100, 48,
      [](int x, int y) -> uint8_t {
        // A hull pointing right: its height narrows towards the nose.
        const int half = 22 - x * 20 / 100;
        const int dy = y - 24;
        // The half height falls from 22 at the left edge to 3 in the last column.
        if (dy < -half || dy > half) return 0;
        // The order of the tests decides overlaps: the engine columns come before the outline, so
        // they have no border of their own.
        if (x < 6) return 5;  // engines
        if (dy <= -half + 1 || dy >= half - 1) return 1;
        if (x > 60 && x < 74 && dy > -5 && dy < 5) return 4;  // bridge
        if ((x / 10) % 2 == 0 && dy > -3 && dy < 3) return 3;
        return 2;
      },
      number);
}

kit::Picture Wreck() {
  return MakePicture(
      100, 48,
      [](int x, int y) -> uint8_t {
        const int shard = (x * 7 + y * 13) % 29;
        // Of the 12 by 8 blocks only every third along a row or column is kept, which leaves
        // diagonal gaps in the wreck.
        if ((x / 12 + y / 8) % 3 != 0) return 0;
        return static_cast<uint8_t>(shard < 8 ? 1 : shard < 16 ? 2 : 5);
      },
      51);
}

}  // namespace

kit::Picture ShowcasePicture(int number) {
  static constexpr int kPlanets[] = {1, 2, 3, 4, 24, 25, 26, 27, 28, 39, 40, 41, 42};
  static constexpr int kEmblems[] = {21, 48, 52, 71, 83, 93, 94, 115, 126, 138, 151};
  kit::Picture picture;
  if (std::find(std::begin(kPlanets), std::end(kPlanets), number) != std::end(kPlanets)) {
    picture = Planet(number);
    picture.palette =
        Palette({{{20, 30, 50}, {30, 40, 58}, {16, 24, 44}, {40, 48, 60}, {50, 56, 63}}});
  } else if (std::find(std::begin(kEmblems), std::end(kEmblems), number) != std::end(kEmblems)) {
    picture = Emblem(number);
    picture.palette =
        Palette({{{60, 50, 10}, {50, 10, 10}, {63, 60, 40}, {10, 10, 45}, {0, 0, 0}}});
  } else if (number == 51) {
    picture = Wreck();
    picture.palette = Palette({{{40, 20, 10}, {25, 25, 25}, {0, 0, 0}, {0, 0, 0}, {55, 35, 5}}});
  } else {
    picture = Ship(number);
    // The tint takes eight values, 0 to 21 in steps of 3, so red stays within 22..43. Ship 5 has
    // 45 % 24 = 21 and red 43.
    const int tint = (number * 9) % 24;
    picture.palette =
        Palette({{{50, 50, 55}, {22 + tint, 26, 34}, {40, 12, 12}, {30, 55, 63}, {63, 40, 10}}});
  }
  return picture;
}

std::vector<zem::WeaponSpec> NamedWeaponSpecs(std::string_view prefix) {
  std::vector<zem::WeaponSpec> specs(10);
  for (int type = 1; type <= 10; ++type) {
    const std::string name = std::string(prefix) + " " + std::to_string(type);
    auto& spec = specs[static_cast<std::size_t>(type - 1)];
    // The field is blanked first, so short names end in spaces; a name longer than the field is
    // cut.
    spec.name.fill(' ');
    std::copy_n(name.begin(), std::min(name.size(), spec.name.size()), spec.name.begin());
    spec.crewKill = static_cast<zem::i16>(type);
    spec.damage = static_cast<zem::i16>(2 * type);
  }
  return specs;
}

std::vector<int32_t> PaletteValues(const kit::Picture& picture) {
  std::vector<int32_t> values;
  // Index 0 holds the colour of attribute 1, as the palette leaves out attribute 0.
  for (const auto& triple : picture.palette) values.push_back(zem::ColourValue(triple));
  return values;
}

}  // namespace zemtest
