// The demo's pictures: drawn the same every time, one for every number the viewer asks for,
// and in attributes that survive the combat screen.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/common/cp437_font.h"
#include "tools/zemkit/art_settings.h"
#include "tools/zemkit/art_sheet.h"
#include "tools/zemkit/art_ships.h"
#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/picture_archive.h"
#include "tools/zemkit/toml_support.h"

namespace zemkit::art {
namespace {

std::vector<PictureOrder> DemoOrders() {
  const std::string path = std::string(ZEM_SOURCE_DIR) + "/demo/art.toml";
  return ReadArtSettings(ReadTomlFile(path), path);
}

TEST(ZemkitArt, TheDemoHasAPictureForEveryNumberTheViewerAsksFor) {
  std::map<int, Kind> kinds;
  for (const auto& order : DemoOrders()) kinds[order.number] = order.kind;
  // The planet table, the players' emblems and the wreck.
  for (int n : {1, 2, 3, 4, 24, 25, 26, 27, 28, 39, 40, 41, 42})
    EXPECT_EQ(kinds[n], Kind::kPlanet) << n;
  for (int n : {21, 48, 52, 71, 83, 93, 94, 115, 126, 138, 151})
    EXPECT_EQ(kinds[n], Kind::kEmblem) << n;
  EXPECT_EQ(kinds[51], Kind::kWreck);
  std::set<std::string> hulls;
  for (const auto& order : DemoOrders()) {
    if (order.kind == Kind::kShip) hulls.insert(order.design);
  }
  EXPECT_GE(hulls.size(), 16u);
}

TEST(ZemkitArt, PicturesAreTheSameEveryTimeAndKeepToTheSurvivingAttributes) {
  for (const auto& order : DemoOrders()) {
    const IndexedImage image = DrawOrder(order);
    EXPECT_EQ(image.pixels, DrawOrder(order).pixels) << order.number;
    // The combat screen blacks out 6..11 in both pictures; 0..5 and 12..15 survive.
    std::set<int> used(image.pixels.begin(), image.pixels.end());
    for (int a = 6; a <= 11; ++a) EXPECT_EQ(used.count(a), 0u) << order.number << " uses " << a;
    // Each picture is shaded in most of its five colours, not in one or two.
    int shades = 0;
    for (int a = 1; a <= 5; ++a) shades += static_cast<int>(used.count(a));
    EXPECT_GE(shades, order.kind == Kind::kWreck ? 3 : 4) << order.number;
    // And it goes into the archive as it is.
    EXPECT_NO_THROW(PictureFromImage(image, OrderFileName(order))) << order.number;
  }
}

TEST(ZemkitArt, EveryHullHasASilhouetteOfItsOwn) {
  std::vector<std::pair<std::string, std::vector<bool>>> shapes;
  for (const auto& hull : HullNames()) {
    const auto pixels = DrawShip(hull, 0);
    std::vector<bool> shape;
    int covered = 0;
    for (uint8_t p : pixels) {
      shape.push_back(p != 0);
      covered += p != 0;
    }
    // Big enough to read at 1x, and not a full block.
    EXPECT_GT(covered, kWidth * kHeight / 10) << hull;
    EXPECT_LT(covered, kWidth * kHeight * 3 / 4) << hull;
    shapes.emplace_back(hull, shape);
  }
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    for (std::size_t j = i + 1; j < shapes.size(); ++j) {
      int differ = 0;
      for (std::size_t k = 0; k < shapes[i].second.size(); ++k) {
        differ += shapes[i].second[k] != shapes[j].second[k];
      }
      EXPECT_GT(differ, kWidth * kHeight / 20) << shapes[i].first << " and " << shapes[j].first;
    }
  }
}

TEST(ZemkitArt, SettingsThatNameNothingAreRefused) {
  const std::pair<std::string, std::string> cases[] = {
      {"[[ship]]\nnumber = 5\nhull = \"teapot\"\ncolour = [1, 2, 3]\n",
       "art.toml:3: ship: no hull 'teapot'"},
      {"[[ship]]\nnumber = 5\nhull = \"arrow\"\n", "art.toml:1: ship needs number, hull, colour"},
      {"[[ship]]\nnumber = 5\nhull = \"arrow\"\ncolour = [1, 2, 64]\n",
       "colour components are 0..63"},
      {"[[planet]]\nnumber = 1\nlook = \"earth\"\n[[wreck]]\nnumber = 1\n",
       "picture 1 is given twice"},
      {"[[moon]]\nnumber = 1\n", "unknown key 'moon'"},
  };
  for (const auto& [text, message] : cases) {
    std::string got;
    try {
      ReadArtSettings(ParseTomlText(text, "art.toml"), "art.toml");
    } catch (const KitError& e) {
      got = e.what();
    }
    EXPECT_NE(got.find(message), std::string::npos) << got;
  }
}

TEST(ZemkitArt, TheContactSheetNumbersEveryPictureAsTheArchiveDoes) {
  const auto orders = DemoOrders();
  std::vector<IndexedImage> images;
  for (const auto& order : orders) images.push_back(DrawOrder(order));
  const auto sheet = SheetPictures(orders, images);
  // Every picture once, by number, labelled with its number and kind; planets then in three
  // planet colours each.
  std::map<int, std::string> labels;
  int last = 0;
  for (const auto& picture : sheet) {
    if (picture.label.empty()) continue;  // the row's padding
    const int number = std::stoi(picture.label.substr(1));
    const std::string kind = picture.label.substr(picture.label.find(' ') + 1);
    if (kind == "cold" || kind == "temperate" || kind == "hot") continue;
    EXPECT_GT(number, last) << picture.label;
    last = number;
    labels[number] = kind;
  }
  EXPECT_EQ(labels.size(), orders.size());
  for (const auto& order : orders) EXPECT_TRUE(labels.count(order.number)) << order.number;
  EXPECT_EQ(labels[51], "wreck");
  EXPECT_EQ(labels[21], "emblem");
  EXPECT_EQ(labels[1], "planet");

  // The label is written under its picture in the text cells' characters: "#7" in the first
  // cell puts the glyphs of '#' and '7' from (4, 98).
  const RgbImage image = DrawContactSheet({{images[0], "#7"}}, 1, 1);
  for (int c = 0; c < 2; ++c) {
    const auto& glyph = platform::internal::kCp437Font[static_cast<uint8_t>("#7"[c])];
    for (int row = 0; row < 16; ++row) {
      for (int column = 0; column < 8; ++column) {
        const std::size_t at =
            (static_cast<std::size_t>(98 + row) * image.width + 4 + 8 * c + column) * 3;
        const bool lit = image.rgb[at] > 100;
        EXPECT_EQ(lit, (glyph[row] & (0x80 >> column)) != 0) << c << " " << row << " " << column;
      }
    }
  }
}

}  // namespace
}  // namespace zemkit::art
