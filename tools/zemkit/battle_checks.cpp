/*
 * Holds one table of limits for the fields of a battle record, checks records against it and
 * writes it out as JSON. The table is built on first use and then shared, so the checks and the
 * JSON cannot disagree. Rows name their fields by text, and FieldValue looks each name up in the
 * battle field table when a record is checked.
 */
#include "tools/zemkit/battle_checks.h"

#include <utility>

#include "viewer/core/battle_fields.h"

namespace zemkit {
namespace {

FieldRange Span(std::string field, std::string unit, long low, long high, std::string when = "",
                std::string condition = "") {
  return {std::move(field), std::move(unit), low, high, std::move(when), std::move(condition)};
}

// Damage, crew and ammunition have no upper bound the launcher keeps (owner 2 fights on past
// 100 damage), but none of them is ever below 0.
void AddSide(std::vector<FieldRange>& table, const std::string& side) {
  // The prefix goes on the `when` names too, so leftBeamType depends on leftBeamCount and never on
  // the right side's beams.
  const std::vector<FieldRange> ranges = {
      Span(side + "Mass", "", 0, kNoUpperBound),
      Span(side + "Damage", "percent", 0, kNoUpperBound),
      Span(side + "Crew", "people", 0, kNoUpperBound),
      Span(side + "Owner", "player", kMinPlayer, kMaxPlayer),
      Span(side + "Picture", "picture in RESOURCE.PLN", 1, kNoUpperBound),
      Span(side + "BeamType", "record of BEAMSPEC.DAT", 1, 10, side + "BeamCount",
           "the ship has beams"),
      Span(side + "BeamCount", "beams", 0, 10),
      Span(side + "BayCount", "bays", 0, 20),
      Span(side + "TorpedoType", "record of TORPSPEC.DAT", 1, 10, side + "LauncherCount",
           "the ship has launchers"),
      Span(side + "Ammo", "torpedoes or fighters", 0, kNoUpperBound),
      Span(side + "LauncherCount", "launchers", 0, 10),
  };
  table.insert(table.end(), ranges.begin(), ranges.end());
}

std::vector<FieldRange> MakeRanges() {
  // 2147483646 is 2^31 - 2, the largest seed DeriveSeed can give.
  std::vector<FieldRange> table = {Span("seed", "", 0, 2147483646L), Span("isPlanet", "", 0, 1)};
  AddSide(table, "left");
  AddSide(table, "right");
  table.push_back(Span("leftShield", "percent", 0, 100));
  table.push_back(Span("rightShield", "percent", 0, 100));
  return table;
}

// An unknown name or a text field reads as 0 instead of failing. A misspelt `when` in a new row
// would therefore silently switch that row's check off.
long FieldValue(const zem::BattleRecordFields& r, const std::string& name) {
  const zem::BattleField* f = zem::FindBattleField(name);
  if (f == nullptr || f->kind == zem::FieldKind::kName) return 0;
  return f->kind == zem::FieldKind::kSeed ? r.seed : r.*(f->number);
}

std::string Wanted(const FieldRange& range) {
  return range.high == kNoUpperBound
             ? std::to_string(range.low) + " or more"
             : std::to_string(range.low) + ".." + std::to_string(range.high);
}

// The table's texts hold no quote, backslash or control character.
std::string JsonText(const std::string& text, bool nullWhenEmpty = false) {
  // Only `when` and `condition` ask for null when empty; an empty unit stays "".
  return text.empty() && nullWhenEmpty ? "null" : "\"" + text + "\"";
}

}  // namespace

const std::vector<FieldRange>& BattleFieldRanges() {
  static const std::vector<FieldRange> table = MakeRanges();
  return table;
}

std::vector<FieldProblem> BattleRecordProblems(const zem::BattleRecordFields& r) {
  std::vector<FieldProblem> out;
  for (const FieldRange& range : BattleFieldRanges()) {
    // With leftBeamCount = 0 a leftBeamType of 0 passes; with 3 beams the same 0 is reported as
    // outside 1..10. A negative count skips the type as well, but the count's own row reports it.
    if (!range.when.empty() && FieldValue(r, range.when) <= 0) continue;
    const long value = FieldValue(r, range.field);
    if (value >= range.low && value <= range.high) continue;
    std::string message = range.field + " = " + std::to_string(value);
    // Without an upper bound a value can only fail by being too low, as in "leftMass = -1 is below
    // 0".
    if (range.high == kNoUpperBound) {
      message += " is below " + std::to_string(range.low);
    } else {
      message += " is outside " + Wanted(range);
    }
    if (!range.condition.empty()) message += " (" + range.condition + ")";
    out.push_back({range.field, message, Wanted(range)});
  }
  return out;
}

std::string BattleFieldRangesJson() {
  std::string out = "[";
  for (const FieldRange& range : BattleFieldRanges()) {
    // Before the first object `out` is just "[", so no comma is written there.
    if (out.size() > 1) out += ",";
    out += "{\"field\":" + JsonText(range.field) + ",\"unit\":" + JsonText(range.unit) +
           ",\"low\":" + std::to_string(range.low) + ",\"high\":" +
           (range.high == kNoUpperBound ? std::string("null") : std::to_string(range.high)) +
           ",\"when\":" + JsonText(range.when, true) +
           ",\"condition\":" + JsonText(range.condition, true) + "}";
  }
  return out + "]";
}

}  // namespace zemkit
