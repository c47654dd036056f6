/*
 * Turns a parsed TOML document into the bytes of a battle file, or throws a KitError at the first
 * thing wrong. BuildBattleFile reads the top-level keys into optionals and a record list, with
 * ReadBattle filling each record from its table, and judges how the keys fit together after the
 * loop. `unchecked` lifts the range, name length, count and leftover checks, but not those for
 * types, unknown names or values too wide for their field.
 */
#include "tools/zemkit/battles_toml.h"

#include <optional>
#include <vector>

#include "kit/battle_writer.h"
#include "tools/zemkit/battle_checks.h"
#include "tools/zemkit/battle_seed.h"
#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/toml_support.h"
#include "viewer/core/battle_fields.h"

namespace zemkit {
namespace {

constexpr const char* kUncheckedHint = "; --unchecked writes it anyway";

// Serves messages only, so zero bytes at the end are dropped along with the spaces.
std::string TrimmedName(const zem::Name20& name) {
  std::string text(name.begin(), name.end());
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// "battle 3 ("Vexar Lance")": how messages name a battle.
std::string BattleLabel(int number, const zem::BattleRecordFields& record) {
  std::string label = "battle " + std::to_string(number);
  const std::string name = TrimmedName(record.leftName);
  if (!name.empty()) label += " (" + QuoteBytes(name) + ")";
  return label;
}

zem::BattleRecordFields ReadBattle(const toml::table& table, const std::string& source, int number,
                                   bool unchecked) {
  zem::BattleRecordFields record;
  record.leftName = kit::NameField("");
  record.rightName = kit::NameField("");
  // Optional, so that a seed given as 0 is kept apart from none given.
  std::optional<int64_t> seed;
  const std::string label = "battle " + std::to_string(number);
  // toml++ keeps table keys sorted, so fields arrive in name order rather than as written; with
  // several errors the first by name is the one thrown.
  for (const auto& [key, node] : table) {
    const std::string name(key.str());
    // note and expect are checked for their type and otherwise ignored; nothing of them reaches
    // the record.
    if (name == "note") {
      RequireString(source, node, label + ": note");
      continue;
    }
    if (name == "expect") {
      if (!node.is_table())
        throw KitError(Where(source, node) + ": " + label + ": expect must be a table");
      continue;
    }
    const zem::BattleField* field = zem::FindBattleField(name);
    if (field == nullptr) {
      throw KitError(Where(source, node) + ": " + label + ": unknown field '" + name + "'");
    }
    const std::string what = label + ": " + name;
    switch (field->kind) {
      case zem::FieldKind::kSeed: {
        const int64_t value = RequireInteger(source, node, what);
        if (value < INT32_MIN || value > INT32_MAX) {
          throw KitError(Where(source, node) + ": " + what + " = " + std::to_string(value) +
                         " does not fit 32 bits");
        }
        seed = value;
        break;
      }
      case zem::FieldKind::kNumber: {
        const int64_t value = RequireInteger(source, node, what);
        // Tested before the cast, which would otherwise wrap 40000 to -25536. `unchecked` does not
        // lift this, as the field has no room for the value.
        if (value < INT16_MIN || value > INT16_MAX) {
          throw KitError(Where(source, node) + ": " + what + " = " + std::to_string(value) +
                         " does not fit 16 bits");
        }
        record.*(field->number) = static_cast<zem::i16>(value);
        break;
      }
      case zem::FieldKind::kName: {
        std::string bytes;
        if (!BytesFromText(RequireString(source, node, what), bytes)) {
          throw KitError(Where(source, node) + ": " + what +
                         " holds a character above U+00FF (each character is one byte)");
        }
        if (bytes.size() > 20 && !unchecked) {
          throw KitError(Where(source, node) + ": " + what + " is " + std::to_string(bytes.size()) +
                         " characters long; the field holds 20" + kUncheckedHint + ", cut to 20");
        }
        record.*(field->text) = kit::NameField(bytes);
        break;
      }
    }
  }
  // The derived seed hashes the other fields, so it has to wait until the loop has read them all.
  record.seed = seed ? static_cast<zem::i32>(*seed) : DeriveSeed(record);
  return record;
}

std::string HexValue(const std::string& source, const toml::node& node, const std::string& key) {
  std::string bytes;
  if (!BytesFromHex(RequireString(source, node, key), bytes)) {
    throw KitError(Where(source, node) + ": " + key + " must be hexadecimal bytes");
  }
  return bytes;
}

}  // namespace

kit::Bytes BuildBattleFile(const toml::table& document, const std::string& source, bool unchecked) {
  std::optional<int64_t> count;
  const toml::node* countNode = nullptr;
  std::optional<std::string> trailing;
  std::optional<std::string> truncated;
  const toml::node* shapeNode = nullptr;  // the first of trailing/truncated, for messages
  std::vector<zem::BattleRecordFields> records;

  for (const auto& [key, node] : document) {
    const std::string name(key.str());
    if (name == "count") {
      count = RequireInteger(source, node, "count");
      countNode = &node;
      if (*count < INT16_MIN || *count > INT16_MAX) {
        throw KitError(Where(source, node) + ": count = " + std::to_string(*count) +
                       " does not fit 16 bits");
      }
    } else if (name == "trailing") {
      trailing = HexValue(source, node, name);
      if (shapeNode == nullptr) shapeNode = &node;
    } else if (name == "truncated") {
      truncated = HexValue(source, node, name);
      if (shapeNode == nullptr) shapeNode = &node;
    } else if (name == "battle") {
      // Past this check each element is a table, so as_table() below does not return null.
      const auto* array = node.as_array();
      if (array == nullptr || !array->is_array_of_tables()) {
        throw KitError(Where(source, node) + ": battle must be written as [[battle]] tables");
      }
      int number = 0;
      for (const auto& element : *array) {
        ++number;
        zem::BattleRecordFields record = ReadBattle(*element.as_table(), source, number, unchecked);
        // Only the first problem is reported. A field that was left out has no node of its own, so
        // a missing leftOwner, read as 0 and outside 1..11, is reported at the battle's table.
        if (!unchecked) {
          const auto problems = BattleRecordProblems(record);
          if (!problems.empty()) {
            // The message points at the field's line, or at the battle's when it was left out.
            const auto& problem = problems.front();
            const toml::node* given = element.as_table()->get(problem.field);
            const std::string leftOut = given != nullptr ? "" : " (left out, so 0)";
            throw KitError(Where(source, given != nullptr ? *given : element) + ": " +
                           BattleLabel(number, record) + ": " + problem.message + leftOut +
                           kUncheckedHint);
          }
        }
        records.push_back(record);
      }
    } else {
      throw KitError(Where(source, node) + ": unknown key '" + name + "'");
    }
  }

  // This mix is refused even with `unchecked`: truncated stands for the entire file, so there is
  // no place for a count, records or further bytes.
  if (truncated) {
    if (count || trailing || !records.empty()) {
      throw KitError(Where(source, *shapeNode) +
                     ": truncated describes a whole file; it goes without count, trailing and "
                     "battles");
    }
    // A second byte would complete the count, so a file that long has to be described with the
    // other keys.
    if (truncated->size() > 1) {
      throw KitError(Where(source, *shapeNode) +
                     ": truncated holds at most 1 byte (a file too short for its count)");
    }
  }
  if (!unchecked) {
    // A count that was left out is never a mismatch; it is taken from the records at the end.
    if (count && *count != static_cast<int64_t>(records.size())) {
      throw KitError(Where(source, *countNode) + ": count = " + std::to_string(*count) +
                     " differs from the " + std::to_string(records.size()) + " battles given" +
                     kUncheckedHint);
    }
    if (trailing || truncated) {
      throw KitError(Where(source, *shapeNode) +
                     ": a file with trailing or truncated bytes is malformed" + kUncheckedHint);
    }
  }
  if (truncated) return kit::Bytes(truncated->begin(), truncated->end());
  // The count has 16 bits, so 32768 records need an explicit count, and that gets past the check
  // above only with `unchecked`, since it cannot match.
  if (records.size() > static_cast<std::size_t>(INT16_MAX) && !count) {
    throw KitError(source + ": " + std::to_string(records.size()) +
                   " battles are more than a count can hold");
  }
  // An explicit count is passed on as given even when it disagrees with the records, which lets
  // `unchecked` rebuild a file whose own count was wrong.
  kit::Bytes out = kit::EncodeBattleFile(
      count ? static_cast<int>(*count) : static_cast<int>(records.size()), records);
  if (trailing) out.insert(out.end(), trailing->begin(), trailing->end());
  return out;
}

}  // namespace zemkit
