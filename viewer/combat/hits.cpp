// Every blow that lands goes through ApplyHit. The figures are computed in extended precision in
// a fixed order of operations, each rounded once at the end, ties to even: a replay must come out
// the same every time.
#include "viewer/combat/hits.h"

#include <cmath>

#include "platform/platform.h"
#include "viewer/presentation/effects.h"
#include "viewer/presentation/macros.h"

namespace zem {
namespace {

using Real = long double;

// Nearest integer, ties to even (the default rounding mode), stored as a signed 16-bit figure.
// A result beyond the 16-bit range is held at -32768 or 32767.
i16 Nearest(Real value) {
  const Real rounded = std::nearbyint(value);
  if (!(rounded >= static_cast<Real>(INT16_MIN))) return INT16_MIN;  // also catches NaN
  if (rounded > static_cast<Real>(INT16_MAX)) return INT16_MAX;
  return static_cast<i16>(rounded);
}

// The mass divisor M + 1. A mass of -1 would make it zero; it is then taken as 1, so the blow
// lands at 80 times its strength instead of dividing by zero.
Real MassDivisor(i16 mass) {
  const int divisor = static_cast<int>(mass) + 1;
  return static_cast<Real>(divisor == 0 ? 1 : divisor);
}

void FlashPicture(int firstAttribute) {
  for (int a = firstAttribute; a < firstAttribute + 5; ++a) {
    const i32 red = CosmeticRandom(1, 60);
    const i32 blue = CosmeticRandom(1, 60);
    const i32 green = CosmeticRandom(1, 60);
    platform::SetPaletteAttribute(a, red + 256 * green + 65536 * blue);
  }
}

}  // namespace

void ApplyHit(Side side, i16 damage, i16 crewKill) {
  BattleRecordFields& r = BattleRecord;
  const bool right = side == Side::kRight;
  i16& shield = right ? r.rightShield : r.leftShield;
  i16& hull = right ? r.rightDamage : r.leftDamage;
  i16& crew = right ? r.rightCrew : r.leftCrew;
  const Real divisor = MassDivisor(right ? r.rightMass : r.leftMass);

  FlashPicture(right ? 1 : 6);

  // Every hit costs the shield at least one point.
  Real v = static_cast<Real>(damage) / divisor;
  v = v * 80;
  v = static_cast<Real>(shield) - v;
  v = v - 1;
  i16 s = Nearest(v);

  if (s < 0) {
    shield = 0;
    // What the shield did not hold reaches the hull, scaled by the mass once more.
    const int excess = -static_cast<int>(s);
    Real h = static_cast<Real>(excess) / divisor;
    h = h * 80;
    h = static_cast<Real>(hull) + h;
    h = h + 1;
    hull = Nearest(h);
    // A planet's beams weaken as its damage grows; the cap never raises the type.
    if (right && r.isPlanet == 1 && r.rightBeamType > 0 && damage > 1) {
      const int cap = 10 - hull / 10;
      if (cap < r.rightBeamType) r.rightBeamType = static_cast<i16>(cap);
    }
    s = 0;
  }

  // A shield that was up before the hit and lands on exactly 0 does not count as down yet.
  if (shield == 0) {
    if (!(right && r.isPlanet != 0)) {
      Real c = static_cast<Real>(crewKill) / divisor;
      c = c * 80;
      c = static_cast<Real>(crew) - c;
      crew = Nearest(c);
    }
    if (crew < 0) crew = 0;
    PlayMusicMacro("l64t255o0ababgfgfgfabgabbabcgbagcb");
  }

  shield = s;

  if (right) {
    for (int a = 1; a <= 5; ++a) platform::SetPaletteAttribute(a, ColourValue(PaletteTable[a]));
  } else {
    for (int a = 6; a <= 10; ++a) {
      platform::SetPaletteAttribute(a, ColourValue(SavedPalette[a - 5]));
    }
  }
}

}  // namespace zem
