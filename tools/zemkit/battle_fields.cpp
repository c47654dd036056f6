/*
 * Keeps a compile-time table that ties the field names of a battle record to its members. Number
 * and Text build the rows, BattleFields hands out the whole table, and FindBattleField looks up
 * one row by exact name. Both give access to the same constant table, so a result stays valid for
 * the whole run.
 */
#include "tools/zemkit/battle_fields.h"

#include <string_view>

namespace zemkit {

using R = zem::BattleRecordFields;

namespace {

constexpr BattleField Number(const char* name, zem::i16 R::*member) {
  return {name, FieldKind::kNumber, member, nullptr};
}
constexpr BattleField Text(const char* name, zem::Name20 R::*member) {
  return {name, FieldKind::kName, nullptr, member};
}

// The seed row leaves both member pointers null, so code that meets kSeed must read the seed
// itself. One row too many does not compile, but one too few leaves a last row with a null name,
// which FindBattleField would then compare.
constexpr std::array<BattleField, kBattleFieldCount> kFields = {{
    {"seed", FieldKind::kSeed},
    Number("planetTemperature", &R::planetTemperature),
    Number("isPlanet", &R::isPlanet),
    Number("leftMass", &R::leftMass),
    Number("rightMass", &R::rightMass),
    Text("leftName", &R::leftName),
    Number("leftDamage", &R::leftDamage),
    Number("leftCrew", &R::leftCrew),
    Number("leftId", &R::leftId),
    Number("leftOwner", &R::leftOwner),
    Number("leftPicture", &R::leftPicture),
    Number("leftBeamType", &R::leftBeamType),
    Number("leftBeamCount", &R::leftBeamCount),
    Number("leftBayCount", &R::leftBayCount),
    Number("leftTorpedoType", &R::leftTorpedoType),
    Number("leftAmmo", &R::leftAmmo),
    Number("leftLauncherCount", &R::leftLauncherCount),
    Text("rightName", &R::rightName),
    Number("rightDamage", &R::rightDamage),
    Number("rightCrew", &R::rightCrew),
    Number("rightId", &R::rightId),
    Number("rightOwner", &R::rightOwner),
    Number("rightPicture", &R::rightPicture),
    Number("rightBeamType", &R::rightBeamType),
    Number("rightBeamCount", &R::rightBeamCount),
    Number("rightBayCount", &R::rightBayCount),
    Number("rightTorpedoType", &R::rightTorpedoType),
    Number("rightAmmo", &R::rightAmmo),
    Number("rightLauncherCount", &R::rightLauncherCount),
    Number("leftShield", &R::leftShield),
    Number("rightShield", &R::rightShield),
}};

}  // namespace

const std::array<BattleField, kBattleFieldCount>& BattleFields() {
  return kFields;
}

const BattleField* FindBattleField(std::string_view name) {
  for (const auto& field : kFields) {
    if (name == field.name) return &field;
  }
  return nullptr;
}

}  // namespace zemkit
