// Particle effects of the fight. Explosions take their looks from the free-running source and
// never move the deterministic draw.
#include "viewer/presentation/effects.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/platform.h"
#include "viewer/presentation/macros.h"

namespace zem {

// Moves a live particle one step: it is erased where it stood (when `draw`), and dies when it
// leaves the inside of the strip (2..638, 2..198). Returns whether it still lives.
bool MoveParticle(Particle& p, bool draw) {
  if (draw) platform::SetPixel(p.px, p.py, 0);
  p.px = static_cast<i16>(p.px + p.vx);
  p.py = static_cast<i16>(p.py + p.vy);
  if (p.py < 2 || p.py > 198) p.px = kDeadParticle;
  if (p.px < 2 || p.px > 638) p.px = kDeadParticle;
  return p.px != kDeadParticle;
}

// The spread |hi - lo| is taken exactly (the callers' bounds are small), the product with the
// source's real is formed in double precision and floored, so hi itself never comes when hi > lo.
// The product is never negative, so the floor is the conversion's truncation.
// Its values only colour and place what is drawn: on a screen that keeps no pixels nothing shows
// them, so the source is left alone and lo comes back.
i16 CosmeticRandom(i16 lo, i16 hi) {
  if (!platform::PixelsKept()) return lo;
  const int spread = std::abs(static_cast<int>(hi) - static_cast<int>(lo));
  const double r = static_cast<double>(platform::RandomReal());
  const int offset = static_cast<int>(static_cast<double>(spread) * r);
  return static_cast<i16>(static_cast<int>(lo) + offset);
}

// Nothing of an explosion but its looks: a screen that keeps no pixels passes it over.
void DrawExplosion(i16 x, i16 y) {
  if (!platform::PixelsKept()) return;
  platform::Circle(x, y - 4, 4, 15);
  std::array<Particle, 21> particles{};
  for (int k = 1; k <= 20; ++k) {
    Particle& p = particles[k];
    p.px = x;
    p.py = y;
    p.vx = CosmeticRandom(2, 11);
    p.vy = CosmeticRandom(2, 11);
    if (CosmeticRandom(1, 100) < 50) p.vx = static_cast<i16>(-p.vx);
    if (CosmeticRandom(1, 100) < 50) p.vy = static_cast<i16>(-p.vy);
  }
  platform::FilledBox(x - 4, y, x + 4, y - 8, 0);
  // The last step erases the survivors without drawing them again.
  for (int t = 1; t <= 200; ++t) {
    platform::AnimationStep();
    for (int k = 1; k <= 20; ++k) {
      Particle& p = particles[k];
      if (p.px == kDeadParticle) continue;
      if (MoveParticle(p) && t < 200) platform::SetPixel(p.px, p.py, 15);
    }
  }
}

}  // namespace zem
