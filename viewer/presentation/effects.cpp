// Particle effects of the fight. Explosions take their looks from the free-running source and
// never move the deterministic draw.
#include "viewer/presentation/effects.h"

#include <array>
#include <cstdint>

#include "platform/platform.h"
#include "viewer/presentation/macros.h"

namespace zem {

i16 CosmeticRandom(i16 lo, i16 hi) {
  if (!platform::PixelsKept()) return lo;
  return CosmeticValue(lo, hi, platform::RandomReal());
}

// Nothing of an explosion but its looks: a screen that keeps no pixels passes it over.
void DrawExplosion(i16 x, i16 y) {
  if (!platform::PixelsKept()) return;
  platform::Circle(x, y - 4, 4, 15);
  // The particles' four values each, taken from the source at once: speeds, then their signs.
  std::array<float, 80> reals{};
  platform::RandomReals(reals.data(), static_cast<int>(reals.size()));
  std::array<Particle, 20> particles{};
  for (std::size_t k = 0; k < particles.size(); ++k) {
    Particle& p = particles[k];
    const float* r = &reals[4 * k];
    p.px = x;
    p.py = y;
    p.vx = CosmeticValue(2, 11, r[0]);
    p.vy = CosmeticValue(2, 11, r[1]);
    if (CosmeticValue(1, 100, r[2]) < 50) p.vx = static_cast<i16>(-p.vx);
    if (CosmeticValue(1, 100, r[3]) < 50) p.vy = static_cast<i16>(-p.vy);
  }
  platform::FilledBox(x - 4, y, x + 4, y - 8, 0);
  // The last step erases the survivors without drawing them again. A dead particle is dropped
  // from the list of the living, which keeps their order.
  std::array<uint8_t, 20> living{};
  for (std::size_t k = 0; k < living.size(); ++k) living[k] = static_cast<uint8_t>(k);
  int alive = 20;
  StepPixels<20> pixels;
  for (int t = 1; t <= 200; ++t) {
    platform::AnimationStep();
    int kept = 0;
    for (int k = 0; k < alive; ++k) {
      const std::size_t number = living[static_cast<std::size_t>(k)];
      Particle& p = particles[number];
      pixels.Erase(p);
      if (!MoveParticle(p)) continue;
      if (t < 200) pixels.Draw(p);
      living[static_cast<std::size_t>(kept++)] = static_cast<uint8_t>(number);
    }
    pixels.Set();
    alive = kept;
  }
}

}  // namespace zem
