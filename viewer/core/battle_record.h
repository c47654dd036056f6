// The 100-byte battle record as the viewer holds it, and the integer types of every figure.
#pragma once

#include <array>
#include <cstdint>

namespace zem {

using i16 = int16_t;
using i32 = int32_t;

// A combatant passed as a number: 1 is left, 2 is right.
enum class Side : int16_t { kLeft = 1, kRight = 2 };

constexpr int kBattleRecordSize = 100;

using Name20 = std::array<uint8_t, 20>;

// The 100-byte battle record, field by field in file order.
struct BattleRecordFields {
  i32 seed = 0;
  i16 planetTemperature = 0;
  i16 isPlanet = 0;
  i16 leftMass = 0;
  i16 rightMass = 0;
  Name20 leftName{};
  i16 leftDamage = 0;
  i16 leftCrew = 0;
  i16 leftId = 0;
  i16 leftOwner = 0;
  i16 leftPicture = 0;
  i16 leftBeamType = 0;
  i16 leftBeamCount = 0;
  i16 leftBayCount = 0;
  i16 leftTorpedoType = 0;
  i16 leftAmmo = 0;
  i16 leftLauncherCount = 0;
  Name20 rightName{};
  i16 rightDamage = 0;
  i16 rightCrew = 0;
  i16 rightId = 0;
  i16 rightOwner = 0;
  i16 rightPicture = 0;
  i16 rightBeamType = 0;
  i16 rightBeamCount = 0;
  i16 rightBayCount = 0;
  i16 rightTorpedoType = 0;
  i16 rightAmmo = 0;
  i16 rightLauncherCount = 0;
  i16 leftShield = 0;
  i16 rightShield = 0;

  bool operator==(const BattleRecordFields&) const = default;
};

// Decodes 100 record bytes field by field, little-endian.
BattleRecordFields DecodeBattleRecord(const uint8_t* bytes);

}  // namespace zem
