/*
 * Builds the beam and torpedo lists from a parsed TOML document, stopping with a KitError at the
 * first thing it cannot accept. Top-level keys are tested first, then ReadKind reads the beams and
 * after them the torpedoes, with a table's place in its array as its type number. The unchecked
 * flag lifts the rules on completeness and negative strengths, but not those on value types,
 * unknown keys, name length or the 16-bit range.
 */
#include "tools/zemkit/weapons_toml.h"

#include "kit/battle_writer.h"
#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/toml_support.h"

namespace zemkit {
namespace {

std::vector<zem::WeaponSpec> ReadKind(const toml::table& document, const std::string& source,
                                      const char* kind, bool unchecked) {
  std::vector<zem::WeaponSpec> specs;
  const toml::node* node = document.get(kind);
  if (node == nullptr) {
    if (unchecked) return specs;
    throw KitError(source + ": no [[" + std::string(kind) + "]] tables");
  }
  const auto* array = node->as_array();
  // The loop below dereferences as_table() without a test and relies on this check for it.
  if (array == nullptr || !array->is_array_of_tables()) {
    throw KitError(Where(source, *node) + ": " + kind + " must be written as [[" + kind +
                   "]] tables");
  }
  int type = 0;
  for (const auto& element : *array) {
    ++type;
    // Messages name the table by kind and type, so the third [[beam]] is "beam 3".
    const std::string label = std::string(kind) + " " + std::to_string(type);
    zem::WeaponSpec spec;
    bool hasName = false;
    for (const auto& [key, value] : *element.as_table()) {
      const std::string name(key.str());
      if (name == "name") {
        std::string bytes;
        if (!BytesFromText(RequireString(source, value, label + ": name"), bytes)) {
          throw KitError(Where(source, value) + ": " + label +
                         ": name holds a character above U+00FF");
        }
        // The length is taken after conversion to single bytes: twenty accented letters fill 40
        // bytes of UTF-8 but still fit the field.
        if (bytes.size() > 20) {
          throw KitError(Where(source, value) + ": " + label + ": name is " +
                         std::to_string(bytes.size()) + " characters long; the field holds 20");
        }
        spec.name = kit::NameField(bytes);
        hasName = true;
      } else if (name == "crewKill" || name == "damage") {
        const int64_t v = RequireInteger(source, value, label + ": " + name);
        // Tested on the 64-bit value, before the cast below narrows it: 40000 would otherwise be
        // stored as -25536.
        if (v < INT16_MIN || v > INT16_MAX) {
          throw KitError(Where(source, value) + ": " + label + ": " + name + " = " +
                         std::to_string(v) + " does not fit 16 bits");
        }
        if (v < 0 && !unchecked) {
          throw KitError(Where(source, value) + ": " + label + ": " + name + " = " +
                         std::to_string(v) + " is below 0; --unchecked writes it anyway");
        }
        (name == "damage" ? spec.damage : spec.crewKill) = static_cast<zem::i16>(v);
      } else {
        throw KitError(Where(source, value) + ": " + label + ": unknown field '" + name + "'");
      }
    }
    if (!hasName && !unchecked) {
      throw KitError(Where(source, element) + ": " + label + ": no name");
    }
    specs.push_back(spec);
  }
  // Counted after the loop, so a fault inside a table is reported before a wrong number of tables.
  if (specs.size() != 10 && !unchecked) {
    throw KitError(Where(source, *node) + ": " + std::to_string(specs.size()) + " " + kind +
                   " tables; the file holds types 1 to 10, so give ten");
  }
  return specs;
}

}  // namespace

WeaponTables ReadWeaponTables(const toml::table& document, const std::string& source,
                              bool unchecked) {
  // Runs before the kinds are read, so a misspelt [[beams]] is named as an unknown key instead of
  // showing up as missing [[beam]] tables.
  for (const auto& [key, node] : document) {
    if (key != "beam" && key != "torpedo") {
      throw KitError(Where(source, node) + ": unknown key '" + std::string(key.str()) + "'");
    }
  }
  return {ReadKind(document, source, "beam", unchecked),
          ReadKind(document, source, "torpedo", unchecked)};
}

}  // namespace zemkit
