// The ranges a battle record's fields must keep for the viewer to replay it as intended: one
// table, walked by the kit's checks and handed to the page's editor as it stands.
#pragma once

#include <climits>
#include <string>
#include <vector>

#include "viewer/core/state.h"

namespace zemkit {

struct FieldProblem {
  std::string field;    // the field's name
  std::string message;  // e.g. "leftOwner = 12 is outside 1..11"
  std::string wanted;   // the values it may take, e.g. "1..11" or "1 or more"
};

// A field's range. A field whose check has a condition is checked only while the field named
// by `when` is above 0 (a beam type only for a ship with beams); its message then says why.
constexpr long kNoUpperBound = LONG_MAX;
struct FieldRange {
  std::string field;
  std::string unit;  // what the figure counts, "" for a plain number
  long low = 0;
  long high = kNoUpperBound;  // kNoUpperBound: `low` or more
  std::string when;           // "" when the check always applies
  std::string condition;
};

// Every checked field, in the order the checks report them.
const std::vector<FieldRange>& BattleFieldRanges();

// Every field out of its range, in the table's order; empty when the record is sound.
std::vector<FieldProblem> BattleRecordProblems(const zem::BattleRecordFields& record);

// The table as a JSON array of objects: field, unit, low, high (null for no upper bound), when
// and condition (null when the check always applies).
std::string BattleFieldRangesJson();

constexpr int kMinPlayer = 1;
constexpr int kMaxPlayer = 11;

}  // namespace zemkit
