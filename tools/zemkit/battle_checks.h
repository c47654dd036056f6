// The ranges a battle record's fields must keep for the viewer to replay it as intended.
#pragma once

#include <string>
#include <vector>

#include "viewer/core/state.h"

namespace zemkit {

struct FieldProblem {
  std::string field;    // the field's name
  std::string message;  // e.g. "leftOwner = 12 is outside 1..11"
  std::string wanted;   // the values it may take, e.g. "1..11" or "1 or more"
};

// Every field out of its range, in record order; empty when the record is sound.
std::vector<FieldProblem> BattleRecordProblems(const zem::BattleRecordFields& record);

constexpr int kMinPlayer = 1;
constexpr int kMaxPlayer = 11;

}  // namespace zemkit
