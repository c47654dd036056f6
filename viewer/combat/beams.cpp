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

// The white shot lines, which the shot erases with the same lines in colour 0 before anything
// can read the screen back (in between come only the sound, the flicker of colours and what is
// drawn over them): where nothing can show the screen meanwhile, they are passed over.
void DrawWhiteShotLines(int fromX, int toX, int toY) {
  platform::PassOverDrawing(true);
  DrawShotLines(fromX, toX, toY, 15);
  platform::PassOverDrawing(false);
}

// The bar of beam `beam` (1..kBeamSlots) of the side whose bars start at `x0`: its whole length
// in colour 12, then its charge in colour 11 over it.
void DrawBar(int x0, int beam, int charge) {
  const int top = 369 + 3 * beam;
  platform::FilledBar(x0, top, x0 + 101, top + 1, 12, x0 + charge, 11);
}

void RedrawBars(Side side) {
  if (!platform::PixelsKept()) return;
  const SideView& me = SideOf(side);
  const int beams = CountInTable(me.beamCount, kBeamSlots);
  for (int i = 1; i <= beams; ++i) DrawBar(me.beamBarX, i, me.beamCharge[i]);
}

}  // namespace

void DrawBeamBar(Side side, i16 beam) {
  if (beam < 1 || beam > kBeamSlots) return;
  const SideView& me = SideOf(side);
  DrawBar(me.beamBarX, beam, me.beamCharge[beam]);
}

// One draw per beam, also for beams already full; a beam gains at most 1 per step. The bars
// are only drawn: a screen that keeps no pixels is given none. Drawing a bar leaves the walk
// alone, so the draws are made with the walk held locally.
void ChargeBeams(Side side) {
  const SideView& me = SideOf(side);
  if (me.beamCount <= 0) return;
  const int count = CountInTable(me.beamCount, kBeamSlots);
  const bool bars = platform::PixelsKept();
  RandomRun run;
  for (int i = 1; i <= count; ++i) {
    i16& charge = me.beamCharge[i];
    charge = static_cast<i16>(charge + run.Draw(0, 1));
    if (charge > 100) charge = 100;
    if (bars) DrawBar(me.beamBarX, i, charge);
  }
}

void FireBeamAtShip(Side side, i16 beam) {
  if (beam < 1 || beam > kBeamSlots) return;
  const SideView& me = SideOf(side);
  const SideView& enemy = SideOf(me.opponent);
  // The point just outside a ship's shield circle; against a planet it lies inside its circle.
  const int toX = enemy.x - 17 * me.heading;
  const bool drawn = platform::PixelsKept();
  if (drawn) DrawWhiteShotLines(me.x, toX, 90);
  if (drawn && enemy.shield > 0) {
    // Unlike the other shield tests, this one asks for both values of isPlanet: a right
    // combatant with any other value shows no white circle.
    if (enemy.side == Side::kLeft || BattleRecord.isPlanet == 0) {
      DrawShipShieldCircle(enemy.side, 15);
    } else if (BattleRecord.isPlanet == 1) {
      DrawPlanetShieldCircle(15);
    }
  }
  PlayMusicMacro(literals::kBeamShotSound);
  if (drawn) {
    FlickerPictureRounds(enemy.side, 10);
    DrawShotLines(me.x, toX, 90, 0);
  }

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
  if (platform::PixelsKept()) {
    DrawWhiteShotLines(me.x, x, y);
    DrawExplosion(static_cast<i16>(x), static_cast<i16>(y));
    DrawShotLines(me.x, x, y, 0);
  }
  me.beamCharge[beam] = 0;
  enemy.fighterState[target] = 0;
}

}  // namespace zem
