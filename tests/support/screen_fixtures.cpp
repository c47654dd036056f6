#include "tests/support/screen_fixtures.h"

#include <algorithm>

#include "kit/picture_writer.h"
#include "platform/common/cp437_font.h"
#include "platform/common/run_state.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace zemtest {

ScratchRun::ScratchRun() {
  platform::PlatformStartRun();
  zem::ResetGlobalState();
}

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
  return CountPixels(x1, y1, x2, y2, colour) == (x2 - x1 + 1) * (y2 - y1 + 1);
}

namespace {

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
    const int x0 = (c - 1) * platform::kCellWidth;
    const int y0 = (row - 1) * platform::kCellHeight;
    // Printable codes first, so that a blank cell reads as a space.
    int found = -1;
    for (int i = 0; i < 256 && found < 0; ++i) {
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
    p.palette[a] = {static_cast<zem::i16>(10 + (seed * 7 + a * 11) % 50),
                    static_cast<zem::i16>(10 + (seed * 13 + a * 5 + 3) % 50),
                    static_cast<zem::i16>(10 + (seed * 3 + a * 17 + 7) % 50)};
  }
  return p;
}

void WriteArchive(const std::string& path,
                  const std::vector<std::pair<int, kit::Picture>>& pictures) {
  int last = 0;
  for (const auto& entry : pictures) last = std::max(last, entry.first);
  std::vector<std::optional<kit::Picture>> slots(static_cast<std::size_t>(last));
  for (const auto& [number, picture] : pictures) slots[number - 1] = picture;
  kit::WritePictureArchive(path, slots);
}

kit::GlyphRows BlockFont(const std::function<int(int)>& width) {
  kit::GlyphRows glyphs{};
  for (int g = 0; g < 96; ++g) {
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
        if ((cell >> (7 - x)) & 1) row |= static_cast<uint16_t>(1u << x);
      }
      glyphs[g][r] = static_cast<uint16_t>(row | (row << 1));
    }
  }
  return glyphs;
}

std::vector<int32_t> PaletteValues(const kit::Picture& picture) {
  std::vector<int32_t> values;
  for (const auto& triple : picture.palette) values.push_back(zem::ColourValue(triple));
  return values;
}

}  // namespace zemtest
