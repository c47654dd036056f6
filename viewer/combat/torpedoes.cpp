#include "viewer/combat/torpedoes.h"

#include "platform/platform.h"
#include "viewer/combat/figures.h"
#include "viewer/combat/hits.h"
#include "viewer/combat/random.h"
#include "viewer/combat/sides.h"
#include "viewer/combat/status.h"
#include "viewer/combat/weapon_specs.h"
#include "viewer/core/saturate.h"
#include "viewer/presentation/macros.h"

namespace zem {
namespace {

// A miss flies on to the strip's far end: x 620 for the left side, 10 for the right.
int MissEndX(Side side) {
  return side == Side::kRight ? 10 : 620;
}

// Draws and at once erases the torpedo at one point of its flight, alternating the two shapes.
// The toggle carries over from one torpedo to the next, also into later battles. The eraser puts
// colour 0 on the same point and rays.
void ShowTorpedoAt(int x, int y, i16& toggle) {
  const bool shapeA = toggle == 0;
  toggle = shapeA ? 1 : 0;
  platform::SetPixel(x, y, 12);
  RunDrawingMacro(shapeA ? literals::kTorpedoA : literals::kTorpedoB);
  platform::SetPixel(x, y, 0);
  RunDrawingMacro(shapeA ? literals::kTorpedoAEraser : literals::kTorpedoBEraser);
}

}  // namespace

void LaunchTorpedo(Side side) {
  const SideView& me = SideOf(side);
  const SideView& enemy = SideOf(me.opponent);
  const i16 draw = RandomDraw(1, 100);
  const bool hit = draw >= 35;
  // A miss climbs below 20, flies level at 20 and sinks above it.
  const int drift = hit ? 0 : (draw < 20 ? -1 : (draw > 20 ? 1 : 0));
  PlayMusicMacro(literals::kTorpedoLaunchSound);

  // From 16 pixels ahead of the ship, 4 pixels a step towards the enemy, while not beyond the
  // end point.
  const int endX = hit ? enemy.x : MissEndX(side);
  int y = 90;
  for (int x = me.x + 16 * me.heading; (endX - x) * me.heading >= 0; x += 4 * me.heading) {
    ShowTorpedoAt(x, y, me.torpedoToggle);
    y += drift;
    if (y < 3) y = 3;
    if (y > 190) y = 190;
  }

  if (hit) {
    // The flash looks at the target's shield before this hit.
    if (enemy.shield > 0) DrawShieldCircle(enemy.side, 15);
    ReadTorpedoSpec(me.torpedoType);
    // Twice the record's strengths.
    ApplyHit(enemy.side, SaturatedI16(2 * static_cast<int>(currentTorpedoSpec.damage)),
             SaturatedI16(2 * static_cast<int>(currentTorpedoSpec.crewKill)));
  }
  UpdateStatus();
}

}  // namespace zem
