// One step of the combat loop. The order of the work, and of the draws in it, is the course of
// the battle: one draw more or less changes every later event.
#include <cstdlib>

#include "platform/platform.h"
#include "viewer/combat/beams.h"
#include "viewer/combat/combat.h"
#include "viewer/combat/fighters.h"
#include "viewer/combat/random.h"
#include "viewer/combat/status.h"
#include "viewer/combat/torpedoes.h"

namespace zem {
namespace {

// Each beam tests for a shot with its own draw, whether or not it is charged.
void BeamsAtEnemy(Side side, i16 count, const std::array<i16, kBeamSlots + 1>& charge) {
  if (count <= 0 || distance >= 200) return;
  const int beams = CountInTable(count, kBeamSlots);
  for (int i = 1; i <= beams; ++i) {
    const i16 r = RandomDraw(1, 20);
    if (charge[i] > 50 && r < 7) FireBeamAtShip(side, static_cast<i16>(i));
  }
}

// Made in every step at any distance.
void BeamsAtFighters(Side side, i16 count, const std::array<i16, kBeamSlots + 1>& charge) {
  if (count <= 0) return;
  const int beams = CountInTable(count, kBeamSlots);
  for (int i = 1; i <= beams; ++i) {
    const i16 r = RandomDraw(1, 20);
    if (charge[i] > 40 && r < 5) FireBeamAtFighter(side, static_cast<i16>(i));
  }
}

void DrawLauncherLamp(int centreX, i16 count) {
  int colour = -1;
  if (count == 1) colour = 12;
  if (count == 15) colour = 14;
  if (count == 29) colour = 11;
  if (colour < 0) return;
  for (int radius = 1; radius <= 5; ++radius) platform::Circle(centreX, 350, radius, colour);
}

// A launcher reached with the store empty does nothing at all: no draw, no count.
void FireLaunchers(Side side, i16 count, i16& ammo, i16 torpedoType,
                   std::array<i16, kLauncherSlots + 1>& charge, int lampOriginX) {
  if (distance >= 300 || count <= 0 || ammo <= 0) return;
  const int launchers = CountInTable(count, kLauncherSlots);
  for (int i = 1; i <= launchers; ++i) {
    if (ammo <= 0) continue;
    const i16 r = RandomDraw(1, 17);
    const i16 c = charge[i];
    // A higher torpedo type fires more readily from a count of 31 to 40.
    if (c > 40 || (c > 30 && r < torpedoType)) {
      ammo = static_cast<i16>(ammo - 1);
      charge[i] = 0;
      LaunchTorpedo(side);
    }
    charge[i] = static_cast<i16>(charge[i] + 1);
    DrawLauncherLamp(lampOriginX + 13 * i, charge[i]);
  }
}

// One draw per step for a side with bays, even with an empty store.
void TryFighterLaunch(Side side, i16 bays, const i16& ammo) {
  if (bays <= 0) return;
  const i16 r = RandomDraw(1, 20);
  if (r <= bays && ammo > 0) LaunchFighter(side);
}

}  // namespace

bool RunCombatStep() {
  BattleRecordFields& r = BattleRecord;
  stepCount = static_cast<i16>(stepCount + 1);
  EraseCombatants();
  EraseShields();
  // The movement test reads the distance left by the previous step or by the set-up.
  if (distance > 30) {
    leftX = static_cast<i16>(leftX + 1);
    if (r.isPlanet == 0) rightX = static_cast<i16>(rightX - 1);
  }
  DrawShields();
  UpdateStatus();
  distance = static_cast<i16>(std::abs(static_cast<int>(leftX) - static_cast<int>(rightX)));

  BeamsAtEnemy(Side::kLeft, r.leftBeamCount, leftBeamCharge);
  BeamsAtFighters(Side::kLeft, r.leftBeamCount, leftBeamCharge);
  BeamsAtFighters(Side::kRight, r.rightBeamCount, rightBeamCharge);
  BeamsAtEnemy(Side::kRight, r.rightBeamCount, rightBeamCharge);

  FireLaunchers(Side::kLeft, r.leftLauncherCount, r.leftAmmo, r.leftTorpedoType, leftLauncherCharge,
                100);
  FireLaunchers(Side::kRight, r.rightLauncherCount, r.rightAmmo, r.rightTorpedoType,
                rightLauncherCharge, 400);

  TryFighterLaunch(Side::kLeft, r.leftBayCount, r.leftAmmo);
  TryFighterLaunch(Side::kRight, r.rightBayCount, r.rightAmmo);
  if (r.leftBayCount > 0 || r.rightBayCount > 0) StepFighters();

  ChargeBeams(Side::kLeft);
  ChargeBeams(Side::kRight);

  const platform::KeyPress key = platform::KeyPoll();
  return !(key.kind == platform::KeyKind::kCharacter && key.code == platform::kKeyEscape);
}

}  // namespace zem
