#include "viewer/combat/sides.h"

namespace zem {

SideView SideOf(Side side) {
  BattleRecordFields& r = BattleRecord;
  if (side == Side::kRight) {
    return SideView{
        .side = Side::kRight,
        .opponent = Side::kLeft,
        .shield = r.rightShield,
        .damage = r.rightDamage,
        .crew = r.rightCrew,
        .mass = r.rightMass,
        .owner = r.rightOwner,
        .beamType = r.rightBeamType,
        .beamCount = r.rightBeamCount,
        .bayCount = r.rightBayCount,
        .torpedoType = r.rightTorpedoType,
        .ammo = r.rightAmmo,
        .launcherCount = r.rightLauncherCount,
        .x = rightX,
        .beamCharge = rightBeamCharge,
        .launcherCharge = rightLauncherCharge,
        .fighterState = rightFighterState,
        .fighterX = rightFighterX,
        .torpedoToggle = rightTorpedoToggle,
        .heading = -1,
        .colour = 14,
        .beamBarX = 420,
        .lampX = 400,
        .figureColumn = 66,
        .pictureAttribute = 1,
    };
  }
  return SideView{
      .side = Side::kLeft,
      .opponent = Side::kRight,
      .shield = r.leftShield,
      .damage = r.leftDamage,
      .crew = r.leftCrew,
      .mass = r.leftMass,
      .owner = r.leftOwner,
      .beamType = r.leftBeamType,
      .beamCount = r.leftBeamCount,
      .bayCount = r.leftBayCount,
      .torpedoType = r.leftTorpedoType,
      .ammo = r.leftAmmo,
      .launcherCount = r.leftLauncherCount,
      .x = leftX,
      .beamCharge = leftBeamCharge,
      .launcherCharge = leftLauncherCharge,
      .fighterState = leftFighterState,
      .fighterX = leftFighterX,
      .torpedoToggle = leftTorpedoToggle,
      .heading = +1,
      .colour = 11,
      .beamBarX = 100,
      .lampX = 100,
      .figureColumn = 27,
      .pictureAttribute = 6,
  };
}

}  // namespace zem
