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
namespace {

// What the four draws of a particle's turn make of its speeds: vx one faster above 80 and one
// slower below 30, then vy the same.
struct TurnChange {
  int vx = 0;
  int vy = 0;
};

// The four draws depend only on where the walk stands, so each of the 119 positions has its
// change, worked out once with the walk itself.
const std::array<TurnChange, random_detail::kTableSize + 1>& TurnChanges() {
  static const auto changes = [] {
    std::array<TurnChange, random_detail::kTableSize + 1> made{};
    for (i32 position = 1; position <= random_detail::kTableSize; ++position) {
      i32 at = position;
      const int faster = random_detail::Step(at, 1, 100) > 80;
      const int slower = random_detail::Step(at, 1, 100) < 30;
      const int lower = random_detail::Step(at, 1, 100) > 80;
      const int higher = random_detail::Step(at, 1, 100) < 30;
      made[static_cast<std::size_t>(position)] = {faster - slower, lower - higher};
    }
    return made;
  }();
  return changes;
}

}  // namespace

void DrawShipDebris(Side side) {
  EraseShields();
  const i16 shipX = SideOf(side).x;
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
  PlayMusicMacro(literals::kDestructionMusic);
  // A particle alive at the start of its turn makes its four draws, also when it dies in that
  // turn; an already dead one makes none. Survivors of the last step stay drawn. On a screen that
  // keeps no pixels the particles still move, for their draws, but are not drawn.
  if (platform::PixelsKept() || randomDrawObserver != nullptr) {
    for (int t = 1; t <= 500; ++t) {
      platform::AnimationStep();
      for (int k = 1; k <= 80; ++k) {
        Particle& p = particles[k];
        if (p.px == kDeadParticle) continue;
        if (MoveParticle(p)) platform::SetPixel(p.px, p.py, 15);
        if (RandomDraw(1, 100) > 80) p.vx = static_cast<i16>(p.vx + 1);
        if (RandomDraw(1, 100) < 30) p.vx = static_cast<i16>(p.vx - 1);
        if (RandomDraw(1, 100) > 80) p.vy = static_cast<i16>(p.vy + 1);
        if (RandomDraw(1, 100) < 30) p.vy = static_cast<i16>(p.vy - 1);
      }
    }
  } else {
    // Nothing is drawn and nobody watches the draws: the same motion and the same draws, with
    // the walk held locally and each turn's four draws taken from the table of their changes, up
    // to the step in which the last particle dies.
    const auto& changes = TurnChanges();
    RandomRun run;
    int alive = 80;
    for (int t = 1; t <= 500 && alive > 0; ++t) {
      for (int k = 1; k <= 80; ++k) {
        Particle& p = particles[k];
        if (p.px == kDeadParticle) continue;
        if (!MoveParticle(p, false)) --alive;
        const TurnChange change = changes[static_cast<std::size_t>(run.Position())];
        run.Skip(4);
        p.vx = static_cast<i16>(p.vx + change.vx);
        p.vy = static_cast<i16>(p.vy + change.vy);
      }
    }
  }
  platform::FilledBox(shipX - 10, 80, shipX + 10, 100, 0);
}

}  // namespace zem
