/*
 * Copies figures written side by side into the flat left and right fields of a battle record.
 * BattleRecordOf sets the whole-battle values itself and hands each side to SetSide, which picks
 * the left or right field by side. Named makes a changed copy of a set of figures, to be passed on
 * as a side.
 */
#include "kit/battle_figures.h"

#include "kit/battle_writer.h"

namespace kit {

zem::BattleRecordFields BattleRecordOf(const BattleFigures& figures) {
  zem::BattleRecordFields r;
  r.seed = figures.seed;
  r.planetTemperature = figures.planetTemperature;
  r.isPlanet = figures.isPlanet;
  SetSide(r, zem::Side::kLeft, figures.left);
  SetSide(r, zem::Side::kRight, figures.right);
  return r;
}

// The result holds a view of the name, not its text, so the characters must stay alive until
// SetSide has read them.
SideFigures Named(SideFigures figures, std::string_view name, zem::i16 owner, zem::i16 picture) {
  figures.name = name;
  figures.owner = owner;
  figures.picture = picture;
  return figures;
}

void SetSide(zem::BattleRecordFields& r, zem::Side side, const SideFigures& s) {
  const bool left = side == zem::Side::kLeft;
  // The name alone is conditional; the figures below overwrite the record even when they are 0.
  if (s.name) (left ? r.leftName : r.rightName) = NameField(*s.name);
  (left ? r.leftMass : r.rightMass) = s.mass;
  (left ? r.leftDamage : r.rightDamage) = s.damage;
  (left ? r.leftCrew : r.rightCrew) = s.crew;
  (left ? r.leftId : r.rightId) = s.id;
  (left ? r.leftOwner : r.rightOwner) = s.owner;
  (left ? r.leftPicture : r.rightPicture) = s.picture;
  (left ? r.leftBeamType : r.rightBeamType) = s.beamType;
  (left ? r.leftBeamCount : r.rightBeamCount) = s.beamCount;
  (left ? r.leftBayCount : r.rightBayCount) = s.bayCount;
  (left ? r.leftTorpedoType : r.rightTorpedoType) = s.torpedoType;
  (left ? r.leftAmmo : r.rightAmmo) = s.ammo;
  (left ? r.leftLauncherCount : r.rightLauncherCount) = s.launcherCount;
  (left ? r.leftShield : r.rightShield) = s.shield;
}

}  // namespace kit
