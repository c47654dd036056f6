// A battle record written side by side: the figures of the whole battle, then each side's in the
// order the record holds them. Every figure left out is 0 and a name left out stays 20 zero bytes,
// so a sample battle or a generated one names only what it sets:
//   kit::BattleRecordOf({.seed = 7, .left = {.name = "Harrow", .crew = 240}, .right = {...}})
#pragma once

#include <optional>
#include <string_view>

#include "viewer/core/battle_record.h"

namespace kit {

struct SideFigures {
  // Filled up with blanks to 20 bytes (NameField); none leaves the record's name as it is.
  std::optional<std::string_view> name = std::nullopt;
  zem::i16 mass = 0;
  zem::i16 damage = 0;
  zem::i16 crew = 0;
  zem::i16 id = 0;
  zem::i16 owner = 0;
  zem::i16 picture = 0;
  zem::i16 beamType = 0;
  zem::i16 beamCount = 0;
  zem::i16 bayCount = 0;
  zem::i16 torpedoType = 0;
  zem::i16 ammo = 0;
  zem::i16 launcherCount = 0;
  zem::i16 shield = 0;
};

struct BattleFigures {
  zem::i32 seed = 0;
  zem::i16 planetTemperature = 0;
  zem::i16 isPlanet = 0;
  SideFigures left = {};
  SideFigures right = {};
};

zem::BattleRecordFields BattleRecordOf(const BattleFigures& figures);
// The same figures under a name, owner and picture of their own: one side of a battle of equals.
SideFigures Named(SideFigures figures, std::string_view name, zem::i16 owner, zem::i16 picture);
// Sets every figure of one side of `record`, and its name when the figures give one.
void SetSide(zem::BattleRecordFields& record, zem::Side side, const SideFigures& figures);

}  // namespace kit
