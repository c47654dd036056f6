// Particle effects of the fight. Explosions take their looks from the free-running source and
// never move the deterministic draw.
#include "viewer/presentation/effects.h"

#include <array>
#include <cstdint>

#include "platform/platform.h"
#include "viewer/presentation/macros.h"

namespace zem {

void DrawExplosion(i16 x, i16 y) {
  platform::Circle(x, y - 4, 4, 15);
  // Each particle's four values: its speeds, then their signs.
  std::array<Particle, 20> particles{};
  for (Particle& p : particles) {
    p.px = x;
    p.py = y;
    p.vx = CosmeticRandom(2, 11);
    p.vy = CosmeticRandom(2, 11);
    if (CosmeticRandom(1, 100) < 50) p.vx = static_cast<i16>(-p.vx);
    if (CosmeticRandom(1, 100) < 50) p.vy = static_cast<i16>(-p.vy);
  }
  platform::FilledBox(x - 4, y, x + 4, y - 8, 0);
  // The last step erases the survivors without drawing them again.
  AnimateParticles(particles, 200, [](int t, const Particle& p, bool lives) {
    if (lives && t < 200) DrawPixel(p);
  });
}

}  // namespace zem
