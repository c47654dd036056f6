#include "kit/battle_writer.h"

#include <algorithm>

namespace kit {

zem::Name20 NameField(std::string_view text) {
  zem::Name20 name;
  name.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), name.size()), name.begin());
  return name;
}

Bytes EncodeBattleRecord(const zem::BattleRecordFields& r) {
  Bytes out;
  out.reserve(100);
  Put32(out, r.seed);
  Put16(out, r.planetTemperature);
  Put16(out, r.isPlanet);
  Put16(out, r.leftMass);
  Put16(out, r.rightMass);
  out.insert(out.end(), r.leftName.begin(), r.leftName.end());
  for (int v :
       {r.leftDamage, r.leftCrew, r.leftId, r.leftOwner, r.leftPicture, r.leftBeamType,
        r.leftBeamCount, r.leftBayCount, r.leftTorpedoType, r.leftAmmo, r.leftLauncherCount}) {
    Put16(out, v);
  }
  out.insert(out.end(), r.rightName.begin(), r.rightName.end());
  for (int v : {r.rightDamage, r.rightCrew, r.rightId, r.rightOwner, r.rightPicture,
                r.rightBeamType, r.rightBeamCount, r.rightBayCount, r.rightTorpedoType, r.rightAmmo,
                r.rightLauncherCount, r.leftShield, r.rightShield}) {
    Put16(out, v);
  }
  return out;
}

Bytes EncodeBattleFile(int count, const std::vector<zem::BattleRecordFields>& records) {
  Bytes out;
  Put16(out, count);
  for (const auto& r : records) {
    const Bytes rec = EncodeBattleRecord(r);
    out.insert(out.end(), rec.begin(), rec.end());
  }
  return out;
}

void WriteBattleFile(const std::string& path, const std::vector<zem::BattleRecordFields>& records) {
  WriteFileBytes(path, EncodeBattleFile(static_cast<int>(records.size()), records));
}

}  // namespace kit
