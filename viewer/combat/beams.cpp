#include "viewer/combat/beams.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <span>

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

// The bars of the side whose bars start at `x0`, one under the other: beam i's (1..kBeamSlots)
// in rows 369 + 3i and 370 + 3i, its whole length in colour 12, then its charge in colour 11
// over it.
platform::BarColumn BarsOf(int x0) {
  return {.left = x0,
          .top = 372,
          .right = x0 + 101,
          .height = 2,
          .pitch = 3,
          .colour = 12,
          .fillColour = 11};
}

// The bar of beam `beam` alone.
void DrawBar(const SideView& me, int beam) {
  const platform::BarColumn bars = BarsOf(me.beamBarX);
  const int top = bars.top + bars.pitch * (beam - 1);
  platform::FilledBar(bars.left, top, bars.right, top + bars.height - 1, bars.colour,
                      bars.left + me.beamCharge[beam], bars.fillColour);
}

// The bars of beams 1..count, in that order.
void DrawBars(const SideView& me, int count) {
  platform::FilledBars(
      BarsOf(me.beamBarX),
      std::span<const i16>(me.beamCharge).subspan(1, static_cast<std::size_t>(count)));
}

void RedrawBars(Side side) {
  if (!platform::PixelsKept()) return;
  const SideView& me = SideOf(side);
  DrawBars(me, CountInTable(me.beamCount, kBeamSlots));
}

// A beam's charge after it gains `gain` (0 or 1): at most 100.
void Charge(i16& charge, i16 gain) {
  charge = static_cast<i16>(charge + gain);
  if (charge > 100) charge = 100;
}

// What the draw from 0 to 1 that follows each position of the walk (1..119) gives, worked out
// once with the walk itself.
const std::array<i16, random_detail::kTableSize + 1>& CoinAfter() {
  static const auto coins = [] {
    std::array<i16, random_detail::kTableSize + 1> made{};
    for (i32 position = 1; position <= random_detail::kTableSize; ++position) {
      i32 at = position;
      made[static_cast<std::size_t>(position)] = random_detail::Step(at, 0, 1);
    }
    return made;
  }();
  return coins;
}

// While somebody watches the draws, each is made where it always is, just before its beam's bar.
void ChargeWatched(const SideView& me, int count, bool bars) {
  RandomRun run;
  for (int i = 1; i <= count; ++i) {
    Charge(me.beamCharge[i], run.Draw(0, 1));
    if (bars) DrawBar(me, i);
  }
}

}  // namespace

void DrawBeamBar(Side side, i16 beam) {
  if (beam < 1 || beam > kBeamSlots) return;
  DrawBar(SideOf(side), beam);
}

// One draw per beam, also for beams already full; a beam gains at most 1 per step. The bars
// are only drawn: a screen that keeps no pixels is given none. Neither the bars nor the charges
// look at the walk, and the bars look at no charge but their own, so unless somebody watches the
// draws, the beams are charged first, with the draws taken from the table of the walk's coins,
// and then the bars are drawn, all in one call.
void ChargeBeams(Side side) {
  const SideView& me = SideOf(side);
  if (me.beamCount <= 0) return;
  const int count = CountInTable(me.beamCount, kBeamSlots);
  const bool bars = platform::PixelsKept();
  if (randomDrawObserver != nullptr) {
    ChargeWatched(me, count, bars);
    return;
  }
  const auto& coins = CoinAfter();
  RandomRun run;
  i32 position = run.Position();
  for (int i = 1; i <= count; ++i) {
    Charge(me.beamCharge[i], coins[static_cast<std::size_t>(position)]);
    position = random_detail::PositionAfter(position, 1);
  }
  run.Skip(count);
  run.Finish();
  if (bars) DrawBars(me, count);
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
