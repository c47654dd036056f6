// Particle effects. Explosions take their looks from the free-running source and never move the
// deterministic draw; the destruction debris alone draws from the deterministic walk.
#include "viewer/presentation/effects.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/platform.h"
#include "viewer/combat/combat.h"
#include "viewer/combat/random.h"
#include "viewer/presentation/macros.h"

namespace zem {
namespace {

constexpr i16 kDead = 1000;

struct Particle {
  i16 px = kDead;
  i16 py = 0;
  i16 vx = 0;
  i16 vy = 0;
};

// Moves a live particle one step: it is erased where it stood (when `draw`), and dies when it
// leaves the inside of the strip (2..638, 2..198). Returns whether it still lives.
bool MoveParticle(Particle& p, bool draw = true) {
  if (draw) platform::SetPixel(p.px, p.py, 0);
  p.px = static_cast<i16>(p.px + p.vx);
  p.py = static_cast<i16>(p.py + p.vy);
  if (p.py < 2 || p.py > 198) p.px = kDead;
  if (p.px < 2 || p.px > 638) p.px = kDead;
  return p.px != kDead;
}

}  // namespace

// The spread |hi - lo| is taken exactly (the callers' bounds are small), the product with the
// source's real is formed in double precision and floored, so hi itself never comes when hi > lo.
// Its values only colour and place what is drawn: on a screen that keeps no pixels nothing shows
// them, so the source is left alone and lo comes back.
i16 CosmeticRandom(i16 lo, i16 hi) {
  if (!platform::PixelsKept()) return lo;
  const int spread = std::abs(static_cast<int>(hi) - static_cast<int>(lo));
  const double r = static_cast<double>(platform::RandomReal());
  const double offset = std::floor(static_cast<double>(spread) * r);
  return static_cast<i16>(static_cast<int>(lo) + static_cast<int>(offset));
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
      if (p.px == kDead) continue;
      if (MoveParticle(p) && t < 200) platform::SetPixel(p.px, p.py, 15);
    }
  }
}

void DrawShipDebris(Side side) {
  EraseShields();
  const i16 shipX = side == Side::kRight ? rightX : leftX;
  DrawExplosion(shipX, 95);
  DrawExplosion(shipX, 85);
  std::array<Particle, 81> particles{};
  for (int k = 1; k <= 80; ++k) {
    Particle& p = particles[k];
    p.px = shipX;
    p.py = 90;
    p.vx = RandomDraw(2, 6);
    p.vy = RandomDraw(2, 6);
  }
  PlayMusicMacro("t255l64fgfgfbfgfbfgfbabcbgcbfcgbcgcbgcb");
  // A particle alive at the start of its turn makes its four draws, also when it dies in that
  // turn; an already dead one makes none. Survivors of the last step stay drawn. On a screen that
  // keeps no pixels the particles still move, for their draws, but are not drawn.
  if (platform::PixelsKept() || randomDrawObserver != nullptr) {
    for (int t = 1; t <= 500; ++t) {
      platform::AnimationStep();
      for (int k = 1; k <= 80; ++k) {
        Particle& p = particles[k];
        if (p.px == kDead) continue;
        if (MoveParticle(p)) platform::SetPixel(p.px, p.py, 15);
        if (RandomDraw(1, 100) > 80) p.vx = static_cast<i16>(p.vx + 1);
        if (RandomDraw(1, 100) < 30) p.vx = static_cast<i16>(p.vx - 1);
        if (RandomDraw(1, 100) > 80) p.vy = static_cast<i16>(p.vy + 1);
        if (RandomDraw(1, 100) < 30) p.vy = static_cast<i16>(p.vy - 1);
      }
    }
  } else {
    // Nothing is drawn and nobody watches the draws: the same motion and the same draws, with
    // the walk held locally, up to the step in which the last particle dies.
    RandomRun run;
    int alive = 80;
    for (int t = 1; t <= 500 && alive > 0; ++t) {
      for (int k = 1; k <= 80; ++k) {
        Particle& p = particles[k];
        if (p.px == kDead) continue;
        if (!MoveParticle(p, false)) --alive;
        const int faster = run.Draw(1, 100) > 80;
        const int slower = run.Draw(1, 100) < 30;
        p.vx = static_cast<i16>(p.vx + faster - slower);
        const int lower = run.Draw(1, 100) > 80;
        const int higher = run.Draw(1, 100) < 30;
        p.vy = static_cast<i16>(p.vy + lower - higher);
      }
    }
  }
  platform::FilledBox(shipX - 10, 80, shipX + 10, 100, 0);
}

}  // namespace zem
