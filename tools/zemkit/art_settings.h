// The art settings: which picture number gets which drawing.
//
//   [[ship]]    number, hull (a hull design), colour = [r, g, b] (6 bits each), variant (0..)
//   [[planet]]  number, look (a planet look), seed
//   [[emblem]]  number, symbol, colour
//   [[wreck]]   number, seed
#pragma once

#include <toml++/toml.h>

#include <string>
#include <vector>

#include "tools/zemkit/art_raster.h"

namespace zemkit::art {

enum class Kind { kShip, kPlanet, kEmblem, kWreck };

struct PictureOrder {
  Kind kind = Kind::kShip;
  int number = 0;
  std::string design;  // hull, look or symbol
  Rgb6 colour{};
  uint32_t seed = 0;  // variant or seed
};

std::vector<PictureOrder> ReadArtSettings(const toml::table& document, const std::string& source);

// The picture of one order, in its own colours.
IndexedImage DrawOrder(const PictureOrder& order);

// "ship-005.png" and the like.
std::string OrderFileName(const PictureOrder& order);

}  // namespace zemkit::art
