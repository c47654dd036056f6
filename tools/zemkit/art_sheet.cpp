/*
 * Arranges pictures with labels in a grid and paints them into one RGB image. SheetPictures makes
 * the list, adding three recoloured copies of each planet after the pictures themselves;
 * DrawContactSheet gives each entry a cell by its place in the list, and WriteContactSheet saves
 * the result as a PNG. Positions are in unenlarged pixels until Sheet::Put, the one place where
 * the scale is applied to them.
 */
#include "tools/zemkit/art_sheet.h"

#include <algorithm>
#include <array>

#include "platform/common/cp437_font.h"
#include "tools/zemkit/art_planets.h"

namespace zemkit::art {
namespace {

// A picture with a margin of 4 on either side; the height adds a line of text. The 104 and 92
// recur as plain numbers in the painting loops and have to change along with these.
constexpr int kCellWidth = 104 + 8;
constexpr int kLabelHeight = 16;
constexpr int kCellHeight = 92 + 8 + kLabelHeight;
constexpr std::array<uint8_t, 3> kLabelColour = {220, 220, 220};

// A view on the image's bytes, which must have their final size first. width and height are
// already enlarged, while Put takes unenlarged x and y: at scale 2, Put(3, 1) fills columns 6 and
// 7 of rows 2 and 3. Put doesn't clip, so callers must stay on the sheet.
struct Sheet {
  int width;
  int height;
  int scale;
  std::vector<uint8_t>& rgb;

  void Put(int x, int y, const std::array<uint8_t, 3>& colour) {
    for (int sy = 0; sy < scale; ++sy) {
      for (int sx = 0; sx < scale; ++sx) {
        const std::size_t at =
            (static_cast<std::size_t>(y * scale + sy) * width + x * scale + sx) * 3;
        std::copy(colour.begin(), colour.end(), rgb.begin() + static_cast<std::ptrdiff_t>(at));
      }
    }
  }
};

// The label in the text cells' 8x16 characters, from (x, y).
void DrawLabel(Sheet& sheet, int x, int y, const std::string& label) {
  // Cuts the label at 13 characters, (112 - 8) / 8, so that it cannot run into the next cell.
  const std::size_t shown = std::min<std::size_t>(label.size(), (kCellWidth - 8) / 8);
  for (std::size_t i = 0; i < shown; ++i) {
    // char may be signed; without the cast, codes above 127 could become negative indices.
    const auto& glyph = platform::internal::kCp437Font[static_cast<uint8_t>(label[i])];
    for (int row = 0; row < 16; ++row) {
      for (int column = 0; column < 8; ++column) {
        if (glyph[row] & (0x80 >> column)) {
          sheet.Put(x + static_cast<int>(i) * 8 + column, y + row, kLabelColour);
        }
      }
    }
  }
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kShip:
      return "ship";
    case Kind::kPlanet:
      return "planet";
    case Kind::kEmblem:
      return "emblem";
    case Kind::kWreck:
      return "wreck";
  }
  return "";
}

}  // namespace

std::vector<SheetPicture> SheetPictures(const std::vector<PictureOrder>& orders,
                                        const std::vector<IndexedImage>& images) {
  std::vector<std::pair<int, SheetPicture>> own;  // by picture number
  std::vector<SheetPicture> planets;
  // Orders and images are matched by position; if one list is longer, its surplus is ignored.
  for (std::size_t k = 0; k < orders.size() && k < images.size(); ++k) {
    const PictureOrder& order = orders[k];
    const std::string number = "#" + std::to_string(order.number);
    own.push_back({order.number, {images[k], number + " " + KindName(order.kind)}});
    if (order.kind != Kind::kPlanet) continue;
    for (const auto& [t, look] : {std::pair{20, "cold"}, {60, "temperate"}, {90, "hot"}}) {
      // Recolours a copy by its palette alone: the pixels keep their attributes, and entries 0 and
      // 6 upwards keep their colours.
      IndexedImage tinted = images[k];
      const auto colours = PlanetColoursAt(t);
      for (int a = 1; a <= 5; ++a) {
        for (int c = 0; c < 3; ++c) {
          const int v = colours[a - 1][c];
          // Widens 6 bits to 8 by repeating the top bits below, so that 63 becomes 255 rather than
          // 252, and 32 becomes 130.
          tinted.palette[a][c] = static_cast<uint8_t>((v << 2) | (v >> 4));
        }
      }
      planets.push_back({tinted, number + " " + look});
    }
  }
  std::stable_sort(own.begin(), own.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<SheetPicture> all;
  for (const auto& [number, picture] : own) all.push_back(picture);
  while (all.size() % kSheetColumns != 0) all.push_back({});
  // The blanks added above fill the last row, so the planets begin a new one: 20 pictures get 7
  // blanks. This holds only if the sheet is drawn with kSheetColumns columns.
  all.insert(all.end(), planets.begin(), planets.end());
  return all;
}

RgbImage DrawContactSheet(const std::vector<SheetPicture>& pictures, int columns, int scale) {
  const int count = static_cast<int>(pictures.size());
  // Rounds up, so 20 pictures in 9 columns take 3 rows. An empty list still gives one row of bare
  // ground; columns must be at least 1.
  const int rows = std::max(1, (count + columns - 1) / columns);
  RgbImage image;
  image.width = columns * kCellWidth * scale;
  image.height = rows * kCellHeight * scale;
  image.rgb.assign(static_cast<std::size_t>(image.width) * image.height * 3, 40);
  Sheet sheet{image.width, image.height, scale, image.rgb};
  for (int k = 0; k < count; ++k) {
    const IndexedImage& picture = pictures[k].image;
    // Only an entry with neither label nor picture leaves the grey ground showing; a label without
    // a picture still gets its black area.
    if (pictures[k].label.empty() && picture.width == 0) continue;
    // In nine columns, entry 10 is the second cell of the second row, and its picture starts at
    // (116, 120).
    const int originX = (k % columns) * kCellWidth + 4;
    const int originY = (k / columns) * kCellHeight + 4;
    // The picture area is black on the screen; so is each cell.
    for (int y = 0; y < 92; ++y) {
      for (int x = 0; x < 104; ++x) {
        std::array<uint8_t, 3> colour = {0, 0, 0};
        if (x < picture.width && y < picture.height) {
          const uint8_t index = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
          // An index past the palette's end stays black, as does the area a smaller picture
          // doesn't fill; a larger picture is cut at 104 by 92.
          if (index < picture.palette.size()) colour = picture.palette[index];
        }
        sheet.Put(originX + x, originY + y, colour);
      }
    }
    DrawLabel(sheet, originX, originY + 92 + 2, pictures[k].label);
  }
  return image;
}

void WriteContactSheet(const std::string& path, const std::vector<SheetPicture>& pictures,
                       int columns, int scale) {
  const RgbImage image = DrawContactSheet(pictures, columns, scale);
  WriteRgbPng(path, image.width, image.height, image.rgb);
}

}  // namespace zemkit::art
