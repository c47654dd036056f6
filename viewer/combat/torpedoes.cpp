#include "viewer/combat/torpedoes.h"

#include <cstdint>

#include "platform/platform.h"
#include "viewer/combat/hits.h"
#include "viewer/combat/random.h"
#include "viewer/combat/status.h"
#include "viewer/combat/weapon_specs.h"
#include "viewer/presentation/macros.h"

namespace zem {
namespace {

constexpr std::string_view kShapeA = "c12nu7nd7nl7nr7c15ne3nf3ng3nh3";
constexpr std::string_view kEraseA = "c0nu7nd7nl7nr7ne3nf3ng3nh3";
constexpr std::string_view kShapeB = "c12ne5nf5ng5nh5c15nu3nd3nl3nr3";
constexpr std::string_view kEraseB = "c0ne5nf5ng5nh5nu3nd3nl3nr3";

// A torpedo's strengths are twice its record's, held within the signed 16-bit range.
i16 Doubled(i16 strength) {
  const int doubled = 2 * static_cast<int>(strength);
  if (doubled > INT16_MAX) return INT16_MAX;
  if (doubled < INT16_MIN) return INT16_MIN;
  return static_cast<i16>(doubled);
}

// Draws and at once erases the torpedo at one point of its flight, alternating the two shapes.
// The toggle carries over from one torpedo to the next, also into later battles.
void ShowTorpedoAt(int x, int y, i16& toggle) {
  const bool shapeA = toggle == 0;
  toggle = shapeA ? 1 : 0;
  platform::SetPixel(x, y, 12);
  RunDrawingMacro(shapeA ? kShapeA : kShapeB);
  platform::SetPixel(x, y, 0);
  RunDrawingMacro(shapeA ? kEraseA : kEraseB);
}

}  // namespace

void LaunchTorpedo(Side side) {
  BattleRecordFields& r = BattleRecord;
  const bool fromLeft = side != Side::kRight;
  const i16 draw = RandomDraw(1, 100);
  const bool hit = draw >= 35;
  // A miss climbs below 20, flies level at 20 and sinks above it.
  const int drift = hit ? 0 : (draw < 20 ? -1 : (draw > 20 ? 1 : 0));
  PlayMusicMacro("l64t255mso3f");

  int y = 90;
  if (fromLeft) {
    const int endX = hit ? rightX : 620;
    for (int x = leftX + 16; x <= endX; x += 4) {
      ShowTorpedoAt(x, y, leftTorpedoToggle);
      y += drift;
      if (y < 3) y = 3;
      if (y > 190) y = 190;
    }
  } else {
    const int endX = hit ? leftX : 10;
    for (int x = rightX - 16; x >= endX; x -= 4) {
      ShowTorpedoAt(x, y, rightTorpedoToggle);
      y += drift;
      if (y < 3) y = 3;
      if (y > 190) y = 190;
    }
  }

  if (hit) {
    // The flash looks at the target's shield before this hit.
    if (fromLeft) {
      if (r.rightShield > 0) {
        if (r.isPlanet == 0) {
          platform::Circle(rightX - 3, 90, 14, 15);
        } else {
          platform::Circle(rightX, 90, 32, 15);
        }
      }
    } else if (r.leftShield > 0) {
      platform::Circle(leftX + 3, 90, 14, 15);
    }
    ReadTorpedoSpec(fromLeft ? r.leftTorpedoType : r.rightTorpedoType);
    ApplyHit(fromLeft ? Side::kRight : Side::kLeft, Doubled(currentTorpedoSpec.damage),
             Doubled(currentTorpedoSpec.crewKill));
  }
  UpdateStatus();
}

}  // namespace zem
