// The battle record's layout: each field's name, byte offset and member, in file order. The one
// table that decoding (the viewer), encoding (the kit), the data kit's TOML fields and its dump
// walk. The checks below hold it to the 100-byte layout when it is compiled.
#pragma once

#include <array>
#include <string_view>

#include "viewer/core/battle_record.h"

namespace zem {

enum class FieldKind { kSeed, kNumber, kName };

struct BattleField {
  std::string_view name;
  int offset = 0;  // from the record's first byte
  FieldKind kind = FieldKind::kNumber;
  i16 BattleRecordFields::*number = nullptr;   // kNumber: signed 16-bit, little-endian
  Name20 BattleRecordFields::*text = nullptr;  // kName: 20 bytes as stored
};

// The seed, the one 32-bit field, is `BattleRecordFields::seed`.
constexpr int FieldWidth(FieldKind kind) {
  return kind == FieldKind::kSeed ? 4 : (kind == FieldKind::kName ? 20 : 2);
}

namespace fields {

using R = BattleRecordFields;

constexpr BattleField Number(std::string_view name, int offset, i16 R::*member) {
  return {name, offset, FieldKind::kNumber, member, nullptr};
}
constexpr BattleField Text(std::string_view name, int offset, Name20 R::*member) {
  return {name, offset, FieldKind::kName, nullptr, member};
}

}  // namespace fields

inline constexpr std::array<BattleField, 31> kBattleFields = {{
    {"seed", 0, FieldKind::kSeed},
    fields::Number("planetTemperature", 4, &fields::R::planetTemperature),
    fields::Number("isPlanet", 6, &fields::R::isPlanet),
    fields::Number("leftMass", 8, &fields::R::leftMass),
    fields::Number("rightMass", 10, &fields::R::rightMass),
    fields::Text("leftName", 12, &fields::R::leftName),
    fields::Number("leftDamage", 32, &fields::R::leftDamage),
    fields::Number("leftCrew", 34, &fields::R::leftCrew),
    fields::Number("leftId", 36, &fields::R::leftId),
    fields::Number("leftOwner", 38, &fields::R::leftOwner),
    fields::Number("leftPicture", 40, &fields::R::leftPicture),
    fields::Number("leftBeamType", 42, &fields::R::leftBeamType),
    fields::Number("leftBeamCount", 44, &fields::R::leftBeamCount),
    fields::Number("leftBayCount", 46, &fields::R::leftBayCount),
    fields::Number("leftTorpedoType", 48, &fields::R::leftTorpedoType),
    fields::Number("leftAmmo", 50, &fields::R::leftAmmo),
    fields::Number("leftLauncherCount", 52, &fields::R::leftLauncherCount),
    fields::Text("rightName", 54, &fields::R::rightName),
    fields::Number("rightDamage", 74, &fields::R::rightDamage),
    fields::Number("rightCrew", 76, &fields::R::rightCrew),
    fields::Number("rightId", 78, &fields::R::rightId),
    fields::Number("rightOwner", 80, &fields::R::rightOwner),
    fields::Number("rightPicture", 82, &fields::R::rightPicture),
    fields::Number("rightBeamType", 84, &fields::R::rightBeamType),
    fields::Number("rightBeamCount", 86, &fields::R::rightBeamCount),
    fields::Number("rightBayCount", 88, &fields::R::rightBayCount),
    fields::Number("rightTorpedoType", 90, &fields::R::rightTorpedoType),
    fields::Number("rightAmmo", 92, &fields::R::rightAmmo),
    fields::Number("rightLauncherCount", 94, &fields::R::rightLauncherCount),
    fields::Number("leftShield", 96, &fields::R::leftShield),
    fields::Number("rightShield", 98, &fields::R::rightShield),
}};

// The fields follow one another with no gaps from offset 0 to the record's end; every field but
// the seed names its member, and every name is used once.
constexpr bool FieldsTileTheRecord() {
  int next = 0;
  for (const BattleField& f : kBattleFields) {
    if (f.offset != next) return false;
    const bool named = f.kind == FieldKind::kSeed ||
                       (f.kind == FieldKind::kNumber ? f.number != nullptr : f.text != nullptr);
    if (!named) return false;
    next += FieldWidth(f.kind);
  }
  return next == kBattleRecordSize && kBattleFields.front().kind == FieldKind::kSeed;
}
constexpr bool FieldNamesDistinct() {
  for (std::size_t i = 0; i < kBattleFields.size(); ++i) {
    for (std::size_t j = i + 1; j < kBattleFields.size(); ++j) {
      if (kBattleFields[i].name == kBattleFields[j].name) return false;
    }
  }
  return true;
}
static_assert(FieldsTileTheRecord(), "the battle fields must tile the 100-byte record");
static_assert(FieldNamesDistinct(), "each battle field has a name of its own");

// The field of that name, or nullptr.
constexpr const BattleField* FindBattleField(std::string_view name) {
  for (const BattleField& f : kBattleFields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// The battle file: the signed 16-bit count, then the records with nothing between them. Offsets
// count from 0; the viewer's reads take 1-based positions, in 32-bit arithmetic.
constexpr int kBattleCountSize = 2;
constexpr i32 kBattleCountPosition = 1;
constexpr i32 BattleRecordOffset(i32 k) {
  return kBattleCountSize + (k - 1) * kBattleRecordSize;
}
constexpr i32 BattleRecordPosition(i32 k) {
  return BattleRecordOffset(k) + 1;
}

}  // namespace zem
