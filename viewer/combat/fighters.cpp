// Fighters: twenty slots a side, each flying along its own row of the strip. Slot 9 lies next to
// the combatants' centre line and is never given a fighter.
#include "viewer/combat/fighters.h"

#include <array>
#include <cstdint>
#include <cstdlib>

#include "platform/platform.h"
#include "viewer/combat/hits.h"
#include "viewer/combat/random.h"
#include "viewer/combat/sides.h"
#include "viewer/presentation/effects.h"
#include "viewer/presentation/macros.h"

namespace zem {
namespace {

constexpr int kUnusedSlot = 9;
constexpr int kStrikePauseCounts = 800;
constexpr int kLandingPauseCounts = 3000;

constexpr i16 kFree = 0;
constexpr i16 kOutbound = 1;
constexpr i16 kReturning = 2;

int RowOf(int slot) {
  return 20 + 8 * slot;
}

// Outbound fighters fly towards the enemy, returning ones home: +1 is to the right.
int HeadingOf(const SideView& me, i16 state) {
  return state == kOutbound ? me.heading : -me.heading;
}

// The fighter's shape points where it flies, in its side's colour (0 erases it).
const DrawingMacro& FighterShape(int heading, int colour) {
  if (heading > 0) {
    return colour == 0    ? literals::kFighterRightwardEraser
           : colour == 11 ? literals::kFighterRightward11
                          : literals::kFighterRightward14;
  }
  return colour == 0    ? literals::kFighterLeftwardEraser
         : colour == 11 ? literals::kFighterLeftward11
                        : literals::kFighterLeftward14;
}

// Places the pen at a point and runs a macro from there.
void MacroAt(int x, int y, const DrawingMacro& macro) {
  platform::SetPixel(x, y, 0);
  RunDrawingMacro(macro);
}

// The fighter flickers at one point of its launch path and leaves nothing behind: the eraser
// runs the same lines from the same pen (the shape ends where it starts).
void FlickerAt(int x, int y, const DrawingMacro& drawMacro) {
  MacroAt(x, y, drawMacro);
  RunDrawingMacro(literals::kFighterLeftwardEraser);
}

// From the carrier's centre line out to the slot's row behind it and in again: `out` is -1 for
// the left side (the path bends out behind the ship) and +1 for the right side.
void AnimateLaunch(int carrierX, int out, int row, const DrawingMacro& drawMacro) {
  const int sideX = carrierX + 10 * out;
  for (int x = carrierX; x != sideX + out; x += out) FlickerAt(x, 90, drawMacro);
  const int towards = row < 90 ? -1 : 1;
  for (int y = 90; y != row; y += towards) FlickerAt(sideX, y, drawMacro);
  for (int x = sideX; x != carrierX - out; x -= out) FlickerAt(x, row, drawMacro);
}

void ThreeLines(int fromX, int fromY, int toX, int colour) {
  for (int k = 0; k <= 2; ++k) platform::Line(fromX + k, fromY, toX + k, 90, colour);
}

void EraseFighter(const SideView& me, int slot, i16 state) {
  if (me.fighterState[slot] == state) {
    MacroAt(me.fighterX[slot], RowOf(slot), FighterShape(HeadingOf(me, state), 0));
  }
}

void DrawFighter(const SideView& me, int slot, i16 state) {
  if (me.fighterState[slot] == state) {
    MacroAt(me.fighterX[slot], RowOf(slot), FighterShape(HeadingOf(me, state), me.colour));
  }
}

// An outbound fighter turns once it is more than 10 pixels beyond the enemy's x.
void Turn(const SideView& me, const SideView& enemy, int slot) {
  const int beyond = enemy.x + 10 * me.heading;
  if (me.fighterState[slot] == kOutbound && (me.fighterX[slot] - beyond) * me.heading > 0) {
    me.fighterState[slot] = kReturning;
  }
}

// A returning fighter lands once it is back behind its carrier's x. The landing lines are in
// colour 11 and run to the right of both ends for either side.
void Land(const SideView& me, int slot) {
  if (me.fighterState[slot] != kReturning || (me.x - me.fighterX[slot]) * me.heading <= 0) return;
  me.fighterState[slot] = kFree;
  me.ammo = static_cast<i16>(me.ammo + 1);
  ThreeLines(me.fighterX[slot], RowOf(slot), me.x, 11);
  platform::BusyPause(kLandingPauseCounts);
  ThreeLines(me.fighterX[slot], RowOf(slot), me.x, 0);
}

void Move(const SideView& me, int slot) {
  const i16 state = me.fighterState[slot];
  if (state == kOutbound || state == kReturning) {
    me.fighterX[slot] = static_cast<i16>(me.fighterX[slot] + 4 * HeadingOf(me, state));
  }
}

// An outbound fighter within 19 pixels of the enemy's x strikes it.
void Strike(const SideView& me, const SideView& enemy, int slot) {
  if (me.fighterState[slot] != kOutbound ||
      std::abs(static_cast<int>(me.fighterX[slot]) - static_cast<int>(enemy.x)) >= 20) {
    return;
  }
  platform::Line(me.fighterX[slot], RowOf(slot), enemy.x, 90, 12);
  PlayMusicMacro(literals::kFighterStrikeSound);
  // The right side's strike lands before its pause, the left side's after it.
  const bool hitBeforePause = me.side == Side::kRight;
  if (hitBeforePause) ApplyHit(enemy.side, 2, 2);
  platform::BusyPause(kStrikePauseCounts);
  if (!hitBeforePause) ApplyHit(enemy.side, 2, 2);
  platform::Line(me.fighterX[slot], RowOf(slot), enemy.x, 90, 0);
}

// Neither side has a fighter in the slot: the turn, landing, move, drawing and strike of the
// slot all pass it over.
bool BothFree(int slot) {
  return leftFighterState[slot] <= kFree && rightFighterState[slot] <= kFree;
}

// The largest state of a side's slots, a fighter in flight when it is above free. Taken without
// stopping early, in one plain loop of values: the optimizing build compares four slots at once,
// and a build that checks every access (the fuzz build) does not unroll it into a long run of
// checks.
i16 LargestState(const std::array<i16, kFighterSlots + 1>& states) {
  i16 largest = kFree;
  for (int s = 1; s <= kFighterSlots; ++s) {
    const i16 state = states[s];
    if (state > largest) largest = state;
  }
  return largest;
}

bool NoneInFlight() {
  return LargestState(leftFighterState) <= kFree && LargestState(rightFighterState) <= kFree;
}

// One bit of 64 for an x position, the same for equal positions: a mask of these tells at once
// that no fighter of a set stands at a given x (a set bit may still be another x).
uint64_t ColumnBit(i16 x) {
  return uint64_t{1} << (static_cast<uint16_t>(x) & 63U);
}

}  // namespace

void LaunchFighter(Side side) {
  const SideView& me = SideOf(side);
  int slot = 0;
  for (int s = 1; s <= kFighterSlots; ++s) {
    if (s != kUnusedSlot && me.fighterState[s] == kFree) {
      slot = s;
      break;
    }
  }
  if (slot == 0) return;
  me.ammo = static_cast<i16>(me.ammo - 1);
  me.fighterState[slot] = kOutbound;
  me.fighterX[slot] = me.x;
  // Both sides launch with the shape that points left, each in its own colour. The animation
  // leaves nothing behind.
  AnimateLaunch(me.x, -me.heading, RowOf(slot), FighterShape(-1, me.colour));
}

bool FightersInFlight(Side side) {
  return LargestState(SideOf(side).fighterState) > kFree;
}

void StepFighters() {
  const SideView& left = SideOf(Side::kLeft);
  const SideView& right = SideOf(Side::kRight);
  // Every pass looks only at fighters in flight.
  if (NoneInFlight()) return;
  // Pass 1: erase every fighter in flight; in each slot the outbound ones first, the right
  // side's before the left side's.
  for (int s = 1; s <= kFighterSlots; ++s) {
    for (const i16 state : {kOutbound, kReturning}) {
      EraseFighter(right, s, state);
      EraseFighter(left, s, state);
    }
  }

  // Pass 2: turn beyond the enemy, land at home, move and draw, slot by slot; the left side
  // first, but for the drawing, which starts with the right side as the erasing does.
  for (int s = 1; s <= kFighterSlots; ++s) {
    if (BothFree(s)) continue;
    Turn(left, right, s);
    Turn(right, left, s);
    Land(left, s);
    Land(right, s);
    Move(left, s);
    Move(right, s);
    for (const i16 state : {kOutbound, kReturning}) {
      DrawFighter(right, s, state);
      DrawFighter(left, s, state);
    }
  }

  // Pass 3: strikes on the enemy combatant, slot by slot, the left side's first.
  for (int s = 1; s <= kFighterSlots; ++s) {
    if (BothFree(s)) continue;
    Strike(left, right, s);
    Strike(right, left, s);
  }

  // Pass 4: fighters at the same x fight it out, whatever their rows and states. The left
  // fighter is tested once before the inner pass, so one that is lost still meets every later
  // right fighter at its x. No right fighter takes off during the pass, so only those in flight
  // at its start are looked at (one lost in the pass is still passed over), and a left fighter
  // whose x bit none of them has meets none of them.
  std::array<int, kFighterSlots> rightInFlight{};
  int rightCount = 0;
  uint64_t rightColumns = 0;
  for (int t = 1; t <= kFighterSlots; ++t) {
    if (rightFighterState[t] <= kFree) continue;
    rightInFlight[rightCount++] = t;
    rightColumns |= ColumnBit(rightFighterX[t]);
  }
  for (int s = 1; s <= kFighterSlots && rightCount > 0; ++s) {
    if (leftFighterState[s] <= kFree || (rightColumns & ColumnBit(leftFighterX[s])) == 0) continue;
    for (int k = 0; k < rightCount; ++k) {
      const int t = rightInFlight[k];
      if (rightFighterState[t] <= kFree || leftFighterX[s] != rightFighterX[t]) continue;
      const i16 draw = RandomDraw(1, 200);
      const int leftY = RowOf(s);
      const int rightY = RowOf(t);
      platform::Line(leftFighterX[s], leftY, rightFighterX[t], rightY, 12);
      if (draw < 100) {
        DrawExplosion(leftFighterX[s], static_cast<i16>(leftY));
        leftFighterState[s] = kFree;
      } else {
        DrawExplosion(rightFighterX[t], static_cast<i16>(rightY));
        rightFighterState[t] = kFree;
      }
      platform::Line(leftFighterX[s], leftY, rightFighterX[t], rightY, 0);
    }
  }
}

}  // namespace zem
