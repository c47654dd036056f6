// The destruction debris of one side after the fight. Unlike the explosions it takes its
// particles' speeds from the deterministic draw, so it is part of the battle's course: the draws
// it makes continue the walk, and when both sides are destroyed the left side's debris goes on
// where the right side's left it.
#include "viewer/combat/debris.h"

#include <array>
#include <cstdint>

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
  // it dies in that turn; a dead one makes none and is dropped from the list of the living, which
  // keeps their order. Survivors of the last step stay drawn.
  std::array<uint8_t, 80> living{};
  for (std::size_t k = 0; k < living.size(); ++k) living[k] = static_cast<uint8_t>(k);
  int alive = 80;
  for (int t = 1; t <= 500; ++t) {
    platform::AnimationStep();
    int kept = 0;
    for (int k = 0; k < alive; ++k) {
      const std::size_t number = living[static_cast<std::size_t>(k)];
      Particle& p = particles[number];
      ErasePixel(p);
      const bool lives = MoveParticle(p);
      if (lives) DrawPixel(p);
      if (RandomDraw(1, 100) > 80) p.vx = static_cast<i16>(p.vx + 1);
      if (RandomDraw(1, 100) < 30) p.vx = static_cast<i16>(p.vx - 1);
      if (RandomDraw(1, 100) > 80) p.vy = static_cast<i16>(p.vy + 1);
      if (RandomDraw(1, 100) < 30) p.vy = static_cast<i16>(p.vy - 1);
      if (lives) living[static_cast<std::size_t>(kept++)] = static_cast<uint8_t>(number);
    }
    alive = kept;
  }
  platform::FilledBox(shipX - 10, 80, shipX + 10, 100, 0);
}

}  // namespace zem
