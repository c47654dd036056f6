// Explosions, the particles they share with the destruction debris, and the cosmetic random
// source.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/platform.h"
#include "viewer/core/battle_record.h"

namespace zem {

// lo + floor(|hi - lo| x r) for a real r of the free-running source. The spread |hi - lo| is
// taken exactly (the callers' bounds are small), the product with the real is formed in double
// precision and floored, so hi itself never comes when hi > lo. The product is never negative,
// so the floor is the conversion's truncation. Made for every colour of a flicker, so it is
// expanded where it is called.
inline i16 CosmeticValue(i16 lo, i16 hi, float r) {
  const int spread = std::abs(static_cast<int>(hi) - static_cast<int>(lo));
  const int offset = static_cast<int>(static_cast<double>(spread) * static_cast<double>(r));
  return static_cast<i16>(static_cast<int>(lo) + offset);
}

// CosmeticValue of the next real of the free-running source. Its values only colour and place
// what is drawn; the deterministic draw never sees them. Made fifteen times for every flicker,
// so it is expanded where it is called.
inline i16 CosmeticRandom(i16 lo, i16 hi) {
  return CosmeticValue(lo, hi, platform::RandomReal());
}
void DrawExplosion(i16 x, i16 y);

// A particle of an effect; px = kDeadParticle marks a dead one, never moved or drawn again.
constexpr i16 kDeadParticle = 1000;
struct Particle {
  i16 px = kDeadParticle;
  i16 py = 0;
  i16 vx = 0;
  i16 vy = 0;
};

// Moves a live particle one step; it dies when it leaves the inside of the strip (2..638,
// 2..198). Returns whether it still lives. Made for every particle in every turn of an effect,
// so it is expanded where it is called.
inline bool MoveParticle(Particle& p) {
  p.px = static_cast<i16>(p.px + p.vx);
  p.py = static_cast<i16>(p.py + p.vy);
  if (p.py < 2 || p.py > 198) p.px = kDeadParticle;
  if (p.px < 2 || p.px > 638) p.px = kDeadParticle;
  return p.px != kDeadParticle;
}

// A particle's pixel: erased where it stood before it moves, drawn where it lives after.
inline void ErasePixel(const Particle& p) {
  platform::SetPixel(p.px, p.py, 0);
}
inline void DrawPixel(const Particle& p) {
  platform::SetPixel(p.px, p.py, 15);
}

// The `steps` steps of an effect's particles. In each, every particle alive at its start is erased
// where it stands and moved, then handed to `turn` (the step, from 1, the particle and whether
// it still lives), which draws it and may change its speed; a dead one is dropped from the list
// of the living, which keeps their order, and is never looked at again.
template <std::size_t kCount, typename Turn>
void AnimateParticles(std::array<Particle, kCount>& particles, int steps, Turn turn) {
  std::array<uint8_t, kCount> living{};
  for (std::size_t k = 0; k < kCount; ++k) living[k] = static_cast<uint8_t>(k);
  std::size_t alive = kCount;
  for (int t = 1; t <= steps; ++t) {
    platform::AnimationStep();
    std::size_t kept = 0;
    for (std::size_t k = 0; k < alive; ++k) {
      const uint8_t number = living[k];
      Particle& p = particles[number];
      ErasePixel(p);
      const bool lives = MoveParticle(p);
      turn(t, p, lives);
      if (lives) living[kept++] = number;
    }
    alive = kept;
  }
}

}  // namespace zem
