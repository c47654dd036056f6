// Explosions, the particles they share with the destruction debris, and the cosmetic random
// source.
#pragma once

#include "viewer/core/battle_record.h"

namespace zem {

// lo + floor(|hi - lo| x r) for the next real r of the free-running source.
i16 CosmeticRandom(i16 lo, i16 hi);
void DrawExplosion(i16 x, i16 y);

// A particle of an effect; px = kDeadParticle marks a dead one, never moved or drawn again.
constexpr i16 kDeadParticle = 1000;
struct Particle {
  i16 px = kDeadParticle;
  i16 py = 0;
  i16 vx = 0;
  i16 vy = 0;
};

// Moves a live particle one step: it is erased where it stood (unless `draw` is false), and dies
// when it leaves the inside of the strip (2..638, 2..198). Returns whether it still lives.
bool MoveParticle(Particle& p, bool draw = true);

}  // namespace zem
