/*
 * Turns a side into references and constants, so that code holding the view reads and writes the
 * battle record and the combat globals directly. The view owns no figures: a value later stored in
 * BattleRecord shows through it at once.
 */
#include "viewer/combat/sides.h"

namespace zem {

// Each line binds one pair of twins, the left one first.
SideView MakeSideView(Side side) {
  // Any value other than kRight gives the left view.
  const bool right = side == Side::kRight;
  BattleRecordFields& r = BattleRecord;
  // Returning auto& hands back the field itself; plain auto would copy it, and const members such
  // as mass would then bind to the copy.
  const auto twin = [right](auto& left, auto& rightTwin) -> auto& {
    return right ? rightTwin : left;
  };
  // The initialisers must keep SideView's declaration order.
  return SideView{
      .side = right ? Side::kRight : Side::kLeft,
      .opponent = right ? Side::kLeft : Side::kRight,
      .shield = twin(r.leftShield, r.rightShield),
      .damage = twin(r.leftDamage, r.rightDamage),
      .crew = twin(r.leftCrew, r.rightCrew),
      .mass = twin(r.leftMass, r.rightMass),
      .owner = twin(r.leftOwner, r.rightOwner),
      .beamType = twin(r.leftBeamType, r.rightBeamType),
      .beamCount = twin(r.leftBeamCount, r.rightBeamCount),
      .bayCount = twin(r.leftBayCount, r.rightBayCount),
      .torpedoType = twin(r.leftTorpedoType, r.rightTorpedoType),
      .ammo = twin(r.leftAmmo, r.rightAmmo),
      .launcherCount = twin(r.leftLauncherCount, r.rightLauncherCount),
      .x = twin(leftX, rightX),
      .beamCharge = twin(leftBeamCharge, rightBeamCharge),
      .launcherCharge = twin(leftLauncherCharge, rightLauncherCharge),
      .fighterState = twin(leftFighterState, rightFighterState),
      .fighterX = twin(leftFighterX, rightFighterX),
      .torpedoToggle = twin(leftTorpedoToggle, rightTorpedoToggle),
      .heading = right ? -1 : 1,
      .colour = right ? 14 : 11,
      .beamBarX = right ? 420 : 100,
      .lampX = right ? 400 : 100,
      .figureColumn = right ? 66 : 27,
      .pictureAttribute = right ? 1 : 6,
  };
}

}  // namespace zem
