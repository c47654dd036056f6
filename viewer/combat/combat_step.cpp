// One step of the combat loop. The order of the work, and of the draws in it, is the course of
// the battle: one draw more or less changes every later event.
#include <cstdlib>

#include "platform/platform.h"
#include "viewer/combat/beams.h"
#include "viewer/combat/combat.h"
#include "viewer/combat/fighters.h"
#include "viewer/combat/random.h"
#include "viewer/combat/sides.h"
#include "viewer/combat/status.h"
#include "viewer/combat/torpedoes.h"

namespace zem {
namespace {

// Each beam tests for a shot with its own draw, whether or not it is charged: a beam charged
// above `chargeAbove` whose draw (1, 20) is below `drawBelow` fires with `shot`.
void TestBeams(Side side, int chargeAbove, int drawBelow, void (*shot)(Side, i16)) {
  const SideView& me = SideOf(side);
  const int beams = CountInTable(me.beamCount, kBeamSlots);
  for (int i = 1; i <= beams; ++i) {
    const i16 r = RandomDraw(1, 20);
    if (me.beamCharge[i] > chargeAbove && r < drawBelow) shot(side, static_cast<i16>(i));
  }
}

// Only once the enemy is within 200 pixels.
void BeamsAtEnemy(Side side) {
  const SideView& me = SideOf(side);
  if (me.beamCount <= 0 || distance >= 200) return;
  TestBeams(side, 50, 7, FireBeamAtShip);
}

// Made in every step at any distance.
void BeamsAtFighters(Side side) {
  const SideView& me = SideOf(side);
  if (me.beamCount <= 0) return;
  TestBeams(side, 40, 5, FireBeamAtFighter);
}

// The lamp lights at three counts, in a colour for each.
void DrawLauncherLamp(int centreX, i16 count) {
  int colour = -1;
  if (count == 1) colour = 12;
  if (count == 15) colour = 14;
  if (count == 29) colour = 11;
  if (colour < 0) return;
  for (int radius = 1; radius <= 5; ++radius) platform::Circle(centreX, 350, radius, colour);
}

// A launcher reached with the store empty does nothing at all: no draw, no count.
void FireLaunchers(Side side) {
  const SideView& me = SideOf(side);
  if (distance >= 300 || me.launcherCount <= 0 || me.ammo <= 0) return;
  const int launchers = CountInTable(me.launcherCount, kLauncherSlots);
  for (int i = 1; i <= launchers; ++i) {
    if (me.ammo <= 0) continue;
    const i16 r = RandomDraw(1, 17);
    const i16 c = me.launcherCharge[i];
    // A higher torpedo type fires more readily from a count of 31 to 40.
    if (c > 40 || (c > 30 && r < me.torpedoType)) {
      me.ammo = static_cast<i16>(me.ammo - 1);
      me.launcherCharge[i] = 0;
      LaunchTorpedo(side);
    }
    me.launcherCharge[i] = static_cast<i16>(me.launcherCharge[i] + 1);
    DrawLauncherLamp(me.lampX + 13 * i, me.launcherCharge[i]);
  }
}

// One draw per step for a side with bays, even with an empty store.
void TryFighterLaunch(Side side) {
  const SideView& me = SideOf(side);
  if (me.bayCount <= 0) return;
  const i16 r = RandomDraw(1, 20);
  if (r <= me.bayCount && me.ammo > 0) LaunchFighter(side);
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

  // The beams nest: the left side's at the enemy and at fighters, then the right side's at
  // fighters and at the enemy.
  BeamsAtEnemy(Side::kLeft);
  BeamsAtFighters(Side::kLeft);
  BeamsAtFighters(Side::kRight);
  BeamsAtEnemy(Side::kRight);

  for (const Side side : kBothSides) FireLaunchers(side);
  for (const Side side : kBothSides) TryFighterLaunch(side);
  if (r.leftBayCount > 0 || r.rightBayCount > 0) StepFighters();

  for (const Side side : kBothSides) ChargeBeams(side);

  const platform::KeyPress key = platform::KeyPoll();
  return !(key.kind == platform::KeyKind::kCharacter && key.code == platform::kKeyEscape);
}

}  // namespace zem
