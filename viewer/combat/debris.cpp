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
  std::array<Particle, 80> particles{};
  for (Particle& p : particles) {
    p.px = shipX;
    p.py = 90;
    p.vx = RandomDraw(2, 6);
    p.vy = RandomDraw(2, 6);
  }
  PlayMusicMacro(literals::kDestructionMusic);
  // A particle alive at the start of its turn makes its four draws, also when it dies in that
  // turn; a dead one makes none and is dropped from the list of the living. Survivors of the last
  // step stay drawn. While somebody watches the draws, each is made where it always is, between
  // the particle's pixels, and the pixels are set also on a screen that keeps none. Otherwise
  // each turn's four draws are taken from the table of their changes, with the walk held locally
  // and moved on by all of them at the end: nothing that draws or paces the particles looks at
  // the walk. A screen that keeps no pixels then only moves the particles, and only while one
  // lives.
  const bool watched = randomDrawObserver != nullptr;
  const bool drawn = platform::PixelsKept() || watched;
  const auto& changes = TurnChanges();
  RandomRun run;
  i32 position = run.Position();
  int turns = 0;
  // The numbers of the living particles, in their order.
  std::array<uint8_t, 80> living{};
  for (std::size_t k = 0; k < living.size(); ++k) living[k] = static_cast<uint8_t>(k);
  int alive = 80;
  StepPixels<80> pixels;
  for (int t = 1; t <= 500; ++t) {
    if (drawn) {
      platform::AnimationStep();
    } else if (alive == 0) {
      break;
    }
    int kept = 0;
    for (int k = 0; k < alive; ++k) {
      const std::size_t number = living[static_cast<std::size_t>(k)];
      Particle& p = particles[number];
      if (drawn) pixels.Erase(p);
      const bool lives = MoveParticle(p);
      if (lives && drawn) pixels.Draw(p);
      if (watched) {
        pixels.Set();  // the particle's pixels come before its draws
        if (run.Draw(1, 100) > 80) p.vx = static_cast<i16>(p.vx + 1);
        if (run.Draw(1, 100) < 30) p.vx = static_cast<i16>(p.vx - 1);
        if (run.Draw(1, 100) > 80) p.vy = static_cast<i16>(p.vy + 1);
        if (run.Draw(1, 100) < 30) p.vy = static_cast<i16>(p.vy - 1);
      } else {
        const TurnChange change = changes[static_cast<std::size_t>(position)];
        position = random_detail::PositionAfter(position, 4);
        ++turns;
        p.vx = static_cast<i16>(p.vx + change.vx);
        p.vy = static_cast<i16>(p.vy + change.vy);
      }
      if (lives) living[static_cast<std::size_t>(kept++)] = static_cast<uint8_t>(number);
    }
    pixels.Set();
    alive = kept;
  }
  run.Skip(4 * turns);
  run.Finish();
  platform::FilledBox(shipX - 10, 80, shipX + 10, 100, 0);
}

}  // namespace zem
