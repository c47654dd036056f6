#include "viewer/core/battle_record.h"

#include <algorithm>

#include "viewer/core/bytes.h"

namespace zem {
namespace {

Name20 NameAt(const uint8_t* bytes) {
  Name20 name;
  std::copy_n(bytes, name.size(), name.begin());
  return name;
}

}  // namespace

BattleRecordFields DecodeBattleRecord(const uint8_t* bytes) {
  BattleRecordFields r;
  r.seed = LittleEndian32(bytes + 0);
  r.planetTemperature = LittleEndian16(bytes + 4);
  r.isPlanet = LittleEndian16(bytes + 6);
  r.leftMass = LittleEndian16(bytes + 8);
  r.rightMass = LittleEndian16(bytes + 10);
  r.leftName = NameAt(bytes + 12);
  r.leftDamage = LittleEndian16(bytes + 32);
  r.leftCrew = LittleEndian16(bytes + 34);
  r.leftId = LittleEndian16(bytes + 36);
  r.leftOwner = LittleEndian16(bytes + 38);
  r.leftPicture = LittleEndian16(bytes + 40);
  r.leftBeamType = LittleEndian16(bytes + 42);
  r.leftBeamCount = LittleEndian16(bytes + 44);
  r.leftBayCount = LittleEndian16(bytes + 46);
  r.leftTorpedoType = LittleEndian16(bytes + 48);
  r.leftAmmo = LittleEndian16(bytes + 50);
  r.leftLauncherCount = LittleEndian16(bytes + 52);
  r.rightName = NameAt(bytes + 54);
  r.rightDamage = LittleEndian16(bytes + 74);
  r.rightCrew = LittleEndian16(bytes + 76);
  r.rightId = LittleEndian16(bytes + 78);
  r.rightOwner = LittleEndian16(bytes + 80);
  r.rightPicture = LittleEndian16(bytes + 82);
  r.rightBeamType = LittleEndian16(bytes + 84);
  r.rightBeamCount = LittleEndian16(bytes + 86);
  r.rightBayCount = LittleEndian16(bytes + 88);
  r.rightTorpedoType = LittleEndian16(bytes + 90);
  r.rightAmmo = LittleEndian16(bytes + 92);
  r.rightLauncherCount = LittleEndian16(bytes + 94);
  r.leftShield = LittleEndian16(bytes + 96);
  r.rightShield = LittleEndian16(bytes + 98);
  return r;
}

}  // namespace zem
