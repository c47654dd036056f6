// Fighters: twenty slots a side, each flying along its own row of the strip. Slot 9 lies next to
// the combatants' centre line and is never given a fighter.
#include "viewer/combat/fighters.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "platform/platform.h"
#include "viewer/combat/hits.h"
#include "viewer/combat/random.h"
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

// Shapes: "u6f3g3" points right, "u6g3f3" points left.
constexpr std::string_view kEraseRight = "c0u6f3g3";
constexpr std::string_view kEraseLeft = "c0u6g3f3";

int RowOf(int slot) {
  return 20 + 8 * slot;
}

// Places the pen at a point and runs a macro from there.
void MacroAt(int x, int y, std::string_view macro) {
  platform::SetPixel(x, y, 0);
  RunDrawingMacro(macro);
}

// The fighter flickers at one point of its launch path and leaves nothing behind.
void FlickerAt(int x, int y, std::string_view drawMacro) {
  platform::SetPixel(x, y, 0);
  RunDrawingMacro(drawMacro);
  RunDrawingMacro(kEraseLeft);
}

// From the carrier's centre line out to the slot's row beside it and in again: `out` is -1 for
// the left side (the path bends out behind the ship) and +1 for the right side.
void AnimateLaunch(int carrierX, int out, int row, std::string_view drawMacro) {
  const int sideX = carrierX + 10 * out;
  for (int x = carrierX; x != sideX + out; x += out) FlickerAt(x, 90, drawMacro);
  const int towards = row < 90 ? -1 : 1;
  for (int y = 90; y != row; y += towards) FlickerAt(sideX, y, drawMacro);
  for (int x = sideX; x != carrierX - out; x -= out) FlickerAt(x, row, drawMacro);
}

void ThreeLines(int fromX, int fromY, int toX, int colour) {
  for (int k = 0; k <= 2; ++k) platform::Line(fromX + k, fromY, toX + k, 90, colour);
}

void Land(int slot, i16& state, i16 fighterX, i16& ammo, i16 carrierX) {
  state = kFree;
  ammo = static_cast<i16>(ammo + 1);
  ThreeLines(fighterX, RowOf(slot), carrierX, 11);
  platform::BusyPause(kLandingPauseCounts);
  ThreeLines(fighterX, RowOf(slot), carrierX, 0);
}

i16 Moved(i16 x, int by) {
  return static_cast<i16>(x + by);
}

void StrikeLine(int fromX, int slot, int toX, int colour) {
  platform::Line(fromX, RowOf(slot), toX, 90, colour);
}

}  // namespace

void LaunchFighter(Side side) {
  BattleRecordFields& r = BattleRecord;
  const bool left = side != Side::kRight;
  std::array<i16, kFighterSlots + 1>& state = left ? leftFighterState : rightFighterState;
  int slot = 0;
  for (int s = 1; s <= kFighterSlots; ++s) {
    if (s != kUnusedSlot && state[s] == kFree) {
      slot = s;
      break;
    }
  }
  if (slot == 0) return;
  i16& ammo = left ? r.leftAmmo : r.rightAmmo;
  const i16 carrierX = left ? leftX : rightX;
  ammo = static_cast<i16>(ammo - 1);
  state[slot] = kOutbound;
  (left ? leftFighterX : rightFighterX)[slot] = carrierX;
  AnimateLaunch(carrierX, left ? -1 : 1, RowOf(slot), left ? "c11u6g3f3" : "c14u6g3f3");
}

void StepFighters() {
  BattleRecordFields& r = BattleRecord;

  // Pass 1: erase every fighter in flight.
  for (int s = 1; s <= kFighterSlots; ++s) {
    const int y = RowOf(s);
    if (rightFighterState[s] == kOutbound) MacroAt(rightFighterX[s], y, kEraseLeft);
    if (leftFighterState[s] == kOutbound) MacroAt(leftFighterX[s], y, kEraseRight);
    if (rightFighterState[s] == kReturning) MacroAt(rightFighterX[s], y, kEraseRight);
    if (leftFighterState[s] == kReturning) MacroAt(leftFighterX[s], y, kEraseLeft);
  }

  // Pass 2: turn beyond the enemy, land at home, move and draw, slot by slot.
  for (int s = 1; s <= kFighterSlots; ++s) {
    const int y = RowOf(s);
    i16& leftState = leftFighterState[s];
    i16& rightState = rightFighterState[s];
    if (leftState == kOutbound && leftFighterX[s] > rightX + 10) leftState = kReturning;
    if (rightState == kOutbound && rightFighterX[s] < leftX - 10) rightState = kReturning;
    if (leftState == kReturning && leftFighterX[s] < leftX) {
      Land(s, leftState, leftFighterX[s], r.leftAmmo, leftX);
    }
    if (rightState == kReturning && rightFighterX[s] > rightX) {
      Land(s, rightState, rightFighterX[s], r.rightAmmo, rightX);
    }
    if (leftState == kOutbound) leftFighterX[s] = Moved(leftFighterX[s], 4);
    if (leftState == kReturning) leftFighterX[s] = Moved(leftFighterX[s], -4);
    if (rightState == kOutbound) rightFighterX[s] = Moved(rightFighterX[s], -4);
    if (rightState == kReturning) rightFighterX[s] = Moved(rightFighterX[s], 4);
    if (rightState == kOutbound) MacroAt(rightFighterX[s], y, "c14u6g3f3");
    if (leftState == kOutbound) MacroAt(leftFighterX[s], y, "c11u6f3g3");
    if (rightState == kReturning) MacroAt(rightFighterX[s], y, "c14u6f3g3");
    if (leftState == kReturning) MacroAt(leftFighterX[s], y, "c11u6g3f3");
  }

  // Pass 3: outbound fighters close to the enemy's x strike it. The right side's strike lands
  // before its pause, the left side's after it.
  for (int s = 1; s <= kFighterSlots; ++s) {
    if (leftFighterState[s] == kOutbound &&
        std::abs(static_cast<int>(leftFighterX[s]) - static_cast<int>(rightX)) < 20) {
      StrikeLine(leftFighterX[s], s, rightX, 12);
      PlayMusicMacro("l64t255o5cg");
      platform::BusyPause(kStrikePauseCounts);
      ApplyHit(Side::kRight, 2, 2);
      StrikeLine(leftFighterX[s], s, rightX, 0);
    }
    if (rightFighterState[s] == kOutbound &&
        std::abs(static_cast<int>(rightFighterX[s]) - static_cast<int>(leftX)) < 20) {
      StrikeLine(rightFighterX[s], s, leftX, 12);
      PlayMusicMacro("l64t255o5cg");
      ApplyHit(Side::kLeft, 2, 2);
      platform::BusyPause(kStrikePauseCounts);
      StrikeLine(rightFighterX[s], s, leftX, 0);
    }
  }

  // Pass 4: fighters at the same x fight it out, whatever their rows and states. The left
  // fighter is tested once before the inner pass, so one that is lost still meets every later
  // right fighter at its x. No right fighter takes off during the pass, so only those in flight
  // at its start are looked at (one lost in the pass is still passed over).
  std::array<int, kFighterSlots> rightInFlight{};
  int rightCount = 0;
  for (int t = 1; t <= kFighterSlots; ++t) {
    if (rightFighterState[t] > kFree) rightInFlight[rightCount++] = t;
  }
  for (int s = 1; s <= kFighterSlots && rightCount > 0; ++s) {
    if (leftFighterState[s] <= kFree) continue;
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
