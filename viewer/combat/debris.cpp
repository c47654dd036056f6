// The destruction debris of one side after the fight. Unlike the explosions it takes its
// particles' speeds from the deterministic draw, so it is part of the battle's course: the draws
// it makes continue the walk, and when both sides are destroyed the left side's debris goes on
// where the right side's left it.
#include "viewer/combat/debris.h"

#include <array>

#include "platform/platform.h"
#include "viewer/combat/combat.h"
#include "viewer/combat/random.h"
#include "viewer/combat/sides.h"
#include "viewer/presentation/effects.h"
#include "viewer/presentation/macros.h"

namespace zem {

void DrawShipDebris(Side side) {
  EraseShields();
  const i16 shipX = SideOf(side).x;
  DrawExplosion(shipX, 95);
  DrawExplosion(shipX, 85);
  std::array<Particle, 80> particles{};
  for (Particle& p : particles) {
    p.px = shipX;
    p.py = 90;
    p.vx = RandomDraw(2, 6);
    p.vy = RandomDraw(2, 6);
  }
  PlayMusicMacro(literals::kDestructionMusic);
  // A particle alive at the start of its turn makes its four draws after its pixels, also when
  // it dies in that turn. Survivors of the last step stay drawn.
  AnimateParticles(particles, 500, [](int, Particle& p, bool lives) {
    if (lives) DrawPixel(p);
    if (RandomDraw(1, 100) > 80) p.vx = static_cast<i16>(p.vx + 1);
    if (RandomDraw(1, 100) < 30) p.vx = static_cast<i16>(p.vx - 1);
    if (RandomDraw(1, 100) > 80) p.vy = static_cast<i16>(p.vy + 1);
    if (RandomDraw(1, 100) < 30) p.vy = static_cast<i16>(p.vy - 1);
  });
  platform::FilledBox(shipX - 10, 80, shipX + 10, 100, 0);
}

}  // namespace zem
