/*
 * Turns the settings document into a list of picture orders, then draws and names one order at a
 * time. ReadArtSettings is driven by a table with one row per kind, which says what fields that
 * kind takes; the first mistake found ends the reading with a KitError that gives its place.
 * DrawOrder picks the drawing routine and colours by kind and relies on the design names having
 * been checked here. A new kind needs a row in the table, a case in DrawOrder and a prefix in
 * OrderFileName.
 */
#include "tools/zemkit/art_settings.h"

#include <cstdio>
#include <set>

#include "tools/zemkit/art_emblems.h"
#include "tools/zemkit/art_planets.h"
#include "tools/zemkit/art_ships.h"
#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/toml_support.h"

namespace zemkit::art {
namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// One row of the settings grammar. designs may be null only where designKey is, since the reader
// follows it whenever a design key exists; a null seedKey means the kind takes no seed.
struct KindInfo {
  const char* key;
  Kind kind;
  const char* designKey;  // nullptr: none
  const std::vector<std::string>* designs;
  bool hasColour;
  const char* seedKey;
};

Rgb6 ReadColour(const std::string& source, const toml::node& node, const std::string& label) {
  const auto* array = node.as_array();
  if (array == nullptr || array->size() != 3) {
    throw KitError(Where(source, node) + ": " + label + ": colour must be [red, green, blue]");
  }
  Rgb6 colour{};
  for (int c = 0; c < 3; ++c) {
    // The range is checked on the 64-bit value before it is narrowed to int, so a huge number
    // cannot wrap into 0..63.
    const int64_t v = RequireInteger(source, *array->get(c), label + ": colour");
    if (v < 0 || v > 63) {
      throw KitError(Where(source, node) + ": " + label + ": colour components are 0..63");
    }
    colour[c] = static_cast<int>(v);
  }
  return colour;
}

}  // namespace

std::vector<PictureOrder> ReadArtSettings(const toml::table& document, const std::string& source) {
  // A ship's variant and the seeds of planets and wrecks end up in the same field, order.seed. The
  // table keeps pointers to the name lists, which therefore have to outlive this call.
  const KindInfo kinds[] = {
      {"ship", Kind::kShip, "hull", &HullNames(), true, "variant"},
      {"planet", Kind::kPlanet, "look", &PlanetLooks(), false, "seed"},
      {"emblem", Kind::kEmblem, "symbol", &EmblemSymbols(), true, nullptr},
      {"wreck", Kind::kWreck, nullptr, nullptr, false, "seed"},
  };
  std::vector<PictureOrder> orders;
  // Shared by the four kinds: a ship and a planet cannot both be picture 5.
  std::set<int> numbers;
  for (const auto& [key, node] : document) {
    const KindInfo* info = nullptr;
    for (const auto& k : kinds) {
      if (key == k.key) info = &k;
    }
    if (info == nullptr) {
      throw KitError(Where(source, node) + ": unknown key '" + std::string(key.str()) +
                     "' (ship, planet, emblem, wreck)");
    }
    const auto* array = node.as_array();
    // Once this check has passed, each element is a table, which the unchecked as_table() below
    // depends on.
    if (array == nullptr || !array->is_array_of_tables()) {
      throw KitError(Where(source, node) + ": write " + info->key + " as [[" + info->key +
                     "]] tables");
    }
    for (const auto& element : *array) {
      PictureOrder order;
      order.kind = info->kind;
      const std::string label = std::string(info->key);
      // What a kind doesn't take counts as already given: a wreck starts with design and colour
      // true and needs just its number. The seed has no flag; left out, it stays 0.
      bool hasNumber = false, hasDesign = info->designKey == nullptr, hasColour = !info->hasColour;
      for (const auto& [field, value] : *element.as_table()) {
        if (field == "number") {
          const int64_t n = RequireInteger(source, value, label + ": number");
          if (n < 1 || n > 32767)
            throw KitError(Where(source, value) + ": " + label + ": number is 1..32767");
          order.number = static_cast<int>(n);
          hasNumber = true;
        } else if (info->designKey != nullptr && field == info->designKey) {
          order.design = RequireString(source, value, label + ": " + info->designKey);
          bool known = false;
          for (const auto& d : *info->designs) known = known || d == order.design;
          if (!known) {
            throw KitError(Where(source, value) + ": " + label + ": no " + info->designKey + " '" +
                           order.design + "' (" + Joined(*info->designs) + ")");
          }
          hasDesign = true;
        } else if (info->hasColour && field == "colour") {
          order.colour = ReadColour(source, value, label);
          hasColour = true;
        } else if (info->seedKey != nullptr && field == info->seedKey) {
          const int64_t v = RequireInteger(source, value, label + ": " + info->seedKey);
          if (v < 0 || v > 0xFFFFFFFFll)
            throw KitError(Where(source, value) + ": " + label + ": " + info->seedKey +
                           " is 0..4294967295");
          order.seed = static_cast<uint32_t>(v);
        } else if (field != "note") {
          // A field the kind doesn't take is an error, so a misspelt name isn't silently dropped.
          // The exception is "note", which is accepted with a value of whatever type and ignored.
          throw KitError(Where(source, value) + ": " + label + ": unknown field '" +
                         std::string(field.str()) + "'");
        }
      }
      if (!hasNumber || !hasDesign || !hasColour) {
        // Names the full set the kind requires, not just what is absent: a ship gets "number,
        // hull, colour".
        std::string needs = "number";
        if (info->designKey != nullptr) needs += std::string(", ") + info->designKey;
        if (info->hasColour) needs += ", colour";
        throw KitError(Where(source, element) + ": " + label + " needs " + needs);
      }
      if (!numbers.insert(order.number).second) {
        throw KitError(Where(source, element) + ": picture " + std::to_string(order.number) +
                       " is given twice");
      }
      orders.push_back(order);
    }
  }
  return orders;
}

// Ships and emblems spread their one colour into five shades with Ramp; a wreck has no colour
// setting and gets a fixed, slightly bluish grey. An emblem ignores the seed. A kind outside the
// enum falls through to a default image.
IndexedImage DrawOrder(const PictureOrder& order) {
  switch (order.kind) {
    case Kind::kShip:
      return ToImage(DrawShip(order.design, order.seed), kWidth, kHeight, Ramp(order.colour));
    case Kind::kPlanet:
      return ToImage(DrawPlanet(order.design, order.seed), kWidth, kHeight,
                     PlanetOwnColours(order.design));
    case Kind::kEmblem:
      return ToImage(DrawEmblem(order.design), kWidth, kHeight, Ramp(order.colour));
    case Kind::kWreck:
      return ToImage(DrawWreck(order.seed), kWidth, kHeight, Ramp({40, 40, 44}));
  }
  return {};
}

std::string OrderFileName(const PictureOrder& order) {
  // Indexed by the enum's value, so the order must match that of Kind.
  static const char* kPrefix[] = {"ship", "planet", "emblem", "wreck"};
  char name[40];
  // Pads to three digits but doesn't cut: 5 gives "005" and 1234 stays "1234". The longest name
  // for a number up to 32767 has 16 characters, well within the buffer.
  std::snprintf(name, sizeof name, "%s-%03d.png", kPrefix[static_cast<int>(order.kind)],
                order.number);
  return name;
}

}  // namespace zemkit::art
