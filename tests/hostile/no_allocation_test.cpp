// A combat step allocates no memory: every figure is drawn from fixed buffers. The test program
// replaces the global operator new to count the allocations made while the steps run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/common/pacing.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/fixtures.h"
#include "viewer/combat/combat.h"
#include "viewer/presentation/combat_screen.h"
#include "viewer/startup/startup.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace zem {
namespace {

// Ten beams, ten launchers and twenty bays a side, hulls that last the whole 2000 steps: every
// kind of work a step can do. (The benchmarks' heavy battle, benchdata::HeavyBattle, is a
// battle of its own.)
BattleRecordFields AllWeaponsBattle(int player) {
  BattleRecordFields r = zemtest::ShipBattle(player);
  r.leftMass = r.rightMass = 8000;
  r.leftCrew = r.rightCrew = 30000;
  r.leftOwner = 2;
  r.leftBeamType = r.rightBeamType = 10;
  r.leftBeamCount = r.rightBeamCount = 10;
  r.leftBayCount = r.rightBayCount = 20;
  r.leftTorpedoType = r.rightTorpedoType = 10;
  r.leftLauncherCount = r.rightLauncherCount = 10;
  r.leftAmmo = r.rightAmmo = 300;
  r.leftShield = r.rightShield = 100;
  r.rightDamage = 0;
  return r;
}

// Plays the battle's steps; returns the allocations made during them (-1 when the run ended),
// and the steps in `steps`.
long CountedSteps(i16 isPlanet, int& steps) {
  long counted = -1;
  steps = 0;
  try {
    StartUp();
    BattleRecord = AllWeaponsBattle(3);
    BattleRecord.isPlanet = isPlanet;
    DrawCombatScreen();
    SetUpCombat();
    StartCombatState();
    allocations = 0;
    counting = true;
    while (CombatGoesOn() && RunCombatStep()) ++steps;
    counting = false;
    counted = allocations;
  } catch (const platform::headless::RunEnded&) {
    counting = false;
  }
  return counted;
}

TEST(HostileAllocation, CombatStepsAllocateNothing) {
  for (const i16 isPlanet : {0, 1}) {
    SCOPED_TRACE(isPlanet == 1 ? "against a planet" : "two ships");
    zemtest::TempDir dir;
    zemtest::WriteFixtureSet(dir.path());
    platform::pacing::SetMode(platform::pacing::Mode::kOff);
    platform::PlatformStartRun();
    // The headless backend logs every tone for the tests; its log keeps the room the first
    // replay gave it, so the second replay measures the viewer's steps alone.
    int steps = 0;
    CountedSteps(isPlanet, steps);
    platform::headless::ClearTones();
    const long counted = CountedSteps(isPlanet, steps);
    platform::pacing::SetMode(platform::pacing::Mode::kModel);
    EXPECT_GT(steps, 100);
    EXPECT_EQ(counted, 0);
  }
}

}  // namespace
}  // namespace zem
