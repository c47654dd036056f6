// Shared helpers of the combat tests: a fresh run, quiet battle records, and a log of the draws.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"
#include "viewer/core/state.h"

namespace combattest {

// Starts a run as the viewer's start-up leaves it: fresh platform and global state, the graphics
// screen, the built-in palette. Keys are not answered unless a test queues them.
void StartRun();

// Two ships without weapons: masses 79 (a blow lands at its face value), crews 100, shields
// and damage 0, owners 1 and 4, pictures 1 and 2. Tests set what they need on top.
zem::BattleRecordFields QuietShips();
// The same left ship against a planet of owner 4 (isPlanet 1, rightX 570).
zem::BattleRecordFields QuietPlanet();

// Loads the record and runs the set-up of RunCombat without the combat screen.
void SetUpBattle(const zem::BattleRecordFields& record);
// Runs combat steps while the battle goes on, up to `lastStep`; returns the last step run.
int RunStepsUpTo(int lastStep);

struct Draw {
  int step;
  int low;
  int high;
  int index;
  int result;
};

// Records every draw, with stepCount at the time, while it lives.
class DrawLog {
 public:
  DrawLog();
  ~DrawLog();
  DrawLog(const DrawLog&) = delete;
  DrawLog& operator=(const DrawLog&) = delete;

  const std::vector<Draw>& draws() const;
  // Draws with these bounds made in `step`.
  int Count(int step, int low, int high) const;
  int CountInStep(int step) const;
  // The first step with a draw of these bounds, 0 when there is none.
  int FirstStep(int low, int high) const;
};

// Where `colour` showed in any frame presented while `run` ran, with the pacing model on and a
// frame observer set, so that every drawing call is stored and can show: true at y * 640 + x.
std::vector<bool> ColourInFrames(int colour, const std::function<void()>& run);
bool Shown(const std::vector<bool>& seen, int x, int y);

// Weapon records 1..10: beam k has damage 10 x k and crew kill k, torpedo k damage 5 x k and
// crew kill k; names "Beam k" and "Torpedo k".
void WriteWeaponFiles();

}  // namespace combattest
