#include "viewer/combat/beams.h"

#include <cmath>
#include <cstdlib>

#include "platform/platform.h"
#include "viewer/combat/combat.h"
#include "viewer/combat/hits.h"
#include "viewer/combat/random.h"
#include "viewer/combat/status.h"
#include "viewer/combat/weapon_specs.h"
#include "viewer/presentation/effects.h"
#include "viewer/presentation/macros.h"

namespace zem {
namespace {

struct BeamSide {
  std::array<i16, kBeamSlots + 1>& charge;
  i16 count;
  int barOriginX;
};

BeamSide BeamsOf(Side side) {
  if (side == Side::kRight) {
    return {rightBeamCharge, BattleRecord.rightBeamCount, 420};
  }
  return {leftBeamCharge, BattleRecord.leftBeamCount, 100};
}

// Strengths stay within the signed 16-bit range: a result beyond it is held at -32768 or 32767.
i16 SaturatedI16(long long value) {
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<i16>(value);
}

// strength x charge / 100, to the nearest integer with ties to even.
i16 ScaledStrength(i16 strength, i16 charge) {
  const double scaled = static_cast<double>(strength) * static_cast<double>(charge) / 100.0;
  return SaturatedI16(static_cast<long long>(std::nearbyint(scaled)));
}

void DrawShotLines(int fromX, int toX, int toY, int colour) {
  platform::Line(fromX, 100, toX, toY, colour);
  platform::Line(fromX, 80, toX, toY, colour);
}

void RedrawBars(Side side) {
  const int beams = CountInTable(BeamsOf(side).count, kBeamSlots);
  for (int i = 1; i <= beams; ++i) DrawBeamBar(side, static_cast<i16>(i));
}

}  // namespace

void DrawBeamBar(Side side, i16 beam) {
  if (beam < 1 || beam > kBeamSlots) return;
  const BeamSide beams = BeamsOf(side);
  const int x0 = beams.barOriginX;
  const int top = 369 + 3 * beam;
  platform::FilledBox(x0, top, x0 + 101, top + 1, 12);
  platform::FilledBox(x0, top, x0 + beams.charge[beam], top + 1, 11);
}

// One draw per beam, also for beams already full; a beam gains at most 1 per step.
void ChargeBeams(Side side) {
  BeamSide beams = BeamsOf(side);
  if (beams.count <= 0) return;
  const int count = CountInTable(beams.count, kBeamSlots);
  for (int i = 1; i <= count; ++i) {
    const i16 r = RandomDraw(0, 1);
    i16& charge = beams.charge[i];
    charge = static_cast<i16>(charge + r);
    if (charge > 100) charge = 100;
    DrawBeamBar(side, static_cast<i16>(i));
  }
}

void FireBeamAtShip(Side side, i16 beam) {
  if (beam < 1 || beam > kBeamSlots) return;
  BattleRecordFields& r = BattleRecord;
  const bool fromLeft = side != Side::kRight;
  const int fromX = fromLeft ? leftX : rightX;
  // The point just outside a ship's shield circle; against a planet it lies inside its circle.
  const int toX = fromLeft ? rightX - 17 : leftX + 17;
  DrawShotLines(fromX, toX, 90, 15);
  if (fromLeft) {
    if (r.rightShield > 0) {
      if (r.isPlanet == 0) platform::Circle(rightX - 3, 90, 14, 15);
      if (r.isPlanet == 1) platform::Circle(rightX, 90, 32, 15);
    }
  } else if (r.leftShield > 0) {
    platform::Circle(leftX + 3, 90, 14, 15);
  }
  PlayMusicMacro("l64t255o4ab");
  // The target's picture flickers: attributes 1..5 for the right one, 6..10 for the left one.
  const int firstAttribute = fromLeft ? 1 : 6;
  for (int round = 0; round < 10; ++round) {
    for (int a = firstAttribute; a < firstAttribute + 5; ++a) {
      const i32 red = CosmeticRandom(1, 60);
      const i32 blue = CosmeticRandom(1, 60);
      const i32 green = CosmeticRandom(1, 60);
      platform::SetPaletteAttribute(a, red + 256 * green + 65536 * blue);
    }
  }
  DrawShotLines(fromX, toX, 90, 0);

  ReadBeamSpec(fromLeft ? r.leftBeamType : r.rightBeamType);
  std::array<i16, kBeamSlots + 1>& charges = fromLeft ? leftBeamCharge : rightBeamCharge;
  const i16 charge = charges[beam];
  const i16 damage = ScaledStrength(currentBeamSpec.damage, charge);
  i16 crewKill = ScaledStrength(currentBeamSpec.crewKill, charge);
  if ((fromLeft ? r.leftOwner : r.rightOwner) == 5) crewKill = SaturatedI16(3LL * crewKill);
  ApplyHit(fromLeft ? Side::kRight : Side::kLeft, damage, crewKill);
  charges[beam] = 0;
  RedrawBars(side);
  UpdateStatus();
}

// The nearest opposing fighter in flight is hit and always destroyed; ties go to the lower slot
// and a fighter 600 or more pixels away is never a target.
void FireBeamAtFighter(Side side, i16 beam) {
  if (beam < 1 || beam > kBeamSlots) return;
  const bool fromLeft = side != Side::kRight;
  const int fromX = fromLeft ? leftX : rightX;
  std::array<i16, kFighterSlots + 1>& targetState = fromLeft ? rightFighterState : leftFighterState;
  const std::array<i16, kFighterSlots + 1>& targetX = fromLeft ? rightFighterX : leftFighterX;
  int target = 0;
  int best = 600;
  for (int s = 1; s <= kFighterSlots; ++s) {
    if (targetState[s] <= 0) continue;
    const int d = std::abs(fromX - static_cast<int>(targetX[s]));
    if (d < best) {
      target = s;
      best = d;
    }
  }
  if (target == 0) return;
  PlayMusicMacro("l64t255o4ab");
  const int y = 20 + 8 * target;
  const int x = targetX[target];
  DrawShotLines(fromX, x, y, 15);
  DrawExplosion(static_cast<i16>(x), static_cast<i16>(y));
  DrawShotLines(fromX, x, y, 0);
  (fromLeft ? leftBeamCharge : rightBeamCharge)[beam] = 0;
  targetState[target] = 0;
}

}  // namespace zem
