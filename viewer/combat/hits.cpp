// Every blow that lands goes through ApplyHit. The figures are computed in extended precision in
// a fixed order of operations, each rounded once at the end, ties to even: a replay must come out
// the same every time.
#include "viewer/combat/hits.h"

#include <cmath>

#include "platform/platform.h"
#include "viewer/combat/figures.h"
#include "viewer/combat/sides.h"
#include "viewer/core/rounding.h"
#include "viewer/core/saturate.h"
#include "viewer/presentation/macros.h"

namespace zem {
namespace {

using Real = long double;

// Nearest integer, ties to even (the default rounding mode), stored as a signed 16-bit figure.
i16 Nearest(Real value) {
  return SaturatedI16(NearestEven(value));
}

// The mass divisor M + 1. A mass of -1 would make it zero; it is then taken as 1, so the blow
// lands at 80 times its strength instead of dividing by zero.
Real MassDivisor(i16 mass) {
  const int divisor = static_cast<int>(mass) + 1;
  return static_cast<Real>(divisor == 0 ? 1 : divisor);
}

// Left: its picture's colours were saved when the combat screen moved it to 6..10. Right: the
// palette table still holds them in rows 1..5.
void RestorePictureColours(Side side) {
  if (side == Side::kRight) {
    for (int a = 1; a <= 5; ++a) platform::SetPaletteAttribute(a, ColourValue(PaletteTable[a]));
  } else {
    for (int a = 6; a <= 10; ++a) {
      platform::SetPaletteAttribute(a, ColourValue(SavedPalette[a - 5]));
    }
  }
}

}  // namespace

void ApplyHit(Side side, i16 damage, i16 crewKill) {
  const BattleRecordFields& r = BattleRecord;
  const SideView& me = SideOf(side);
  // Only the right combatant can be a planet.
  const bool planet = side == Side::kRight && r.isPlanet != 0;
  const Real divisor = MassDivisor(me.mass);

  FlickerPicture(side);

  // Every hit costs the shield at least one point.
  Real v = static_cast<Real>(damage) / divisor;
  v = v * 80;
  v = static_cast<Real>(me.shield) - v;
  v = v - 1;
  i16 s = Nearest(v);

  if (s < 0) {
    me.shield = 0;
    // What the shield did not hold reaches the hull, scaled by the mass once more.
    const int excess = -static_cast<int>(s);
    Real h = static_cast<Real>(excess) / divisor;
    h = h * 80;
    h = static_cast<Real>(me.damage) + h;
    h = h + 1;
    me.damage = Nearest(h);
    // A planet's beams weaken as its damage grows; the cap never raises the type. This test
    // asks for isPlanet 1 exactly, unlike the crew's below.
    if (side == Side::kRight && r.isPlanet == 1 && me.beamType > 0 && damage > 1) {
      const int cap = 10 - me.damage / 10;
      if (cap < me.beamType) me.beamType = static_cast<i16>(cap);
    }
    s = 0;
  }

  // A shield that was up before the hit and lands on exactly 0 does not count as down yet.
  if (me.shield == 0) {
    // A planet's defenders are never reduced.
    if (!planet) {
      Real c = static_cast<Real>(crewKill) / divisor;
      c = c * 80;
      c = static_cast<Real>(me.crew) - c;
      me.crew = Nearest(c);
    }
    if (me.crew < 0) me.crew = 0;
    PlayMusicMacro(literals::kShieldDownAlarm);
  }

  me.shield = s;
  RestorePictureColours(side);
}

}  // namespace zem
