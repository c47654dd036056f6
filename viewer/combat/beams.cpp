#include "viewer/combat/beams.h"

#include <cmath>
#include <cstdlib>

#include "platform/platform.h"
#include "viewer/combat/combat.h"
#include "viewer/combat/figures.h"
#include "viewer/combat/hits.h"
#include "viewer/combat/random.h"
#include "viewer/combat/sides.h"
#include "viewer/combat/status.h"
#include "viewer/combat/weapon_specs.h"
#include "viewer/core/rounding.h"
#include "viewer/core/saturate.h"
#include "viewer/presentation/effects.h"
#include "viewer/presentation/macros.h"

namespace zem {
namespace {

// strength x charge / 100, to the nearest integer with ties to even.
i16 ScaledStrength(i16 strength, i16 charge) {
  const double scaled = static_cast<double>(strength) * static_cast<double>(charge) / 100.0;
  return SaturatedI16(NearestEven(scaled));
}

// From both back corners of the firing ship.
void DrawShotLines(int fromX, int toX, int toY, int colour) {
  platform::Line(fromX, 100, toX, toY, colour);
  platform::Line(fromX, 80, toX, toY, colour);
}

// The bar of beam `beam` (1..kBeamSlots) of the side whose bars start at `x0`, in rows 369 + 3i
// and 370 + 3i: its whole length in colour 12, then its charge in colour 11 over it.
void DrawBar(const SideView& me, int beam) {
  const int left = me.beamBarX;
  const int top = 369 + 3 * beam;
  platform::FilledBox(left, top, left + 101, top + 1, 12);
  platform::FilledBox(left, top, left + me.beamCharge[beam], top + 1, 11);
}

void RedrawBars(Side side) {
  const SideView& me = SideOf(side);
  const int count = CountInTable(me.beamCount, kBeamSlots);
  for (int i = 1; i <= count; ++i) DrawBar(me, i);
}

}  // namespace

void DrawBeamBar(Side side, i16 beam) {
  if (beam < 1 || beam > kBeamSlots) return;
  DrawBar(SideOf(side), beam);
}

// One draw per beam, also for beams already full; a beam gains at most 1 per step and is at most
// 100.
void ChargeBeams(Side side) {
  const SideView& me = SideOf(side);
  if (me.beamCount <= 0) return;
  const int count = CountInTable(me.beamCount, kBeamSlots);
  for (int i = 1; i <= count; ++i) {
    i16& charge = me.beamCharge[i];
    charge = static_cast<i16>(charge + RandomDraw(0, 1));
    if (charge > 100) charge = 100;
    DrawBar(me, i);
  }
}

void FireBeamAtShip(Side side, i16 beam) {
  if (beam < 1 || beam > kBeamSlots) return;
  const SideView& me = SideOf(side);
  const SideView& enemy = SideOf(me.opponent);
  // The point just outside a ship's shield circle; against a planet it lies inside its circle.
  const int toX = enemy.x - 17 * me.heading;
  DrawShotLines(me.x, toX, 90, 15);
  if (enemy.shield > 0) {
    // Unlike the other shield tests, this one asks for both values of isPlanet: a right
    // combatant with any other value shows no white circle.
    if (enemy.side == Side::kLeft || BattleRecord.isPlanet == 0) {
      DrawShipShieldCircle(enemy.side, 15);
    } else if (BattleRecord.isPlanet == 1) {
      DrawPlanetShieldCircle(15);
    }
  }
  PlayMusicMacro(literals::kBeamShotSound);
  FlickerPictureRounds(enemy.side, 10);
  DrawShotLines(me.x, toX, 90, 0);

  ReadBeamSpec(me.beamType);
  const i16 charge = me.beamCharge[beam];
  const i16 damage = ScaledStrength(currentBeamSpec.damage, charge);
  i16 crewKill = ScaledStrength(currentBeamSpec.crewKill, charge);
  if (me.owner == 5) crewKill = SaturatedI16(3 * static_cast<int>(crewKill));
  ApplyHit(enemy.side, damage, crewKill);
  me.beamCharge[beam] = 0;
  RedrawBars(side);
  UpdateStatus();
}

// The nearest opposing fighter in flight is hit and always destroyed; ties go to the lower slot
// and a fighter 600 or more pixels away is never a target.
void FireBeamAtFighter(Side side, i16 beam) {
  if (beam < 1 || beam > kBeamSlots) return;
  const SideView& me = SideOf(side);
  const SideView& enemy = SideOf(me.opponent);
  int target = 0;
  int best = 600;
  for (int s = 1; s <= kFighterSlots; ++s) {
    if (enemy.fighterState[s] <= 0) continue;
    const int d = std::abs(me.x - static_cast<int>(enemy.fighterX[s]));
    if (d < best) {
      target = s;
      best = d;
    }
  }
  if (target == 0) return;
  PlayMusicMacro(literals::kBeamShotSound);
  const int y = 20 + 8 * target;
  const int x = enemy.fighterX[target];
  DrawShotLines(me.x, x, y, 15);
  DrawExplosion(static_cast<i16>(x), static_cast<i16>(y));
  DrawShotLines(me.x, x, y, 0);
  me.beamCharge[beam] = 0;
  enemy.fighterState[target] = 0;
}

}  // namespace zem
