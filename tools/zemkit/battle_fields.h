// The battle record's fields by name, in record order: the one table that the battle TOML
// reader, the dump and the range checks walk.
#pragma once

#include <array>

#include "viewer/core/state.h"

namespace zemkit {

enum class FieldKind { kSeed, kNumber, kName };

struct BattleField {
  const char* name;
  FieldKind kind;
  zem::i16 zem::BattleRecordFields::*number = nullptr;   // kNumber
  zem::Name20 zem::BattleRecordFields::*text = nullptr;  // kName
};

constexpr int kBattleFieldCount = 31;

const std::array<BattleField, kBattleFieldCount>& BattleFields();

// The field of that name, or nullptr.
const BattleField* FindBattleField(std::string_view name);

}  // namespace zemkit
