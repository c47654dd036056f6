// The replay of one battle. The right combatant is a ship when isPlanet is 0 and a planet when it
// is 1. Other values of isPlanet get, at each place, what that place's own test gives: where the
// test reads "is 0" they count as not a ship (the right combatant stands at 570, does not move,
// has the planet's marker and larger shield circle, and keeps its crew), and where it reads "is
// 1" they count as not a planet (crews still end the battle, the beam cap does not apply), and a
// beam shot, which tests for both values, draws no white circle at all.
#include "viewer/combat/combat.h"

#include "viewer/combat/random.h"
#include "viewer/combat/sides.h"
#include "viewer/combat/status.h"
#include "viewer/presentation/combat_screen.h"

namespace zem {

bool combatEndedByEscape = false;
StepStartObserver stepStartObserver = nullptr;
i16 leftDamageLimit = 100;
i16 rightDamageLimit = 100;

namespace {

// A side without beams, launchers and bays fights without a shield. The test is for counts of
// exactly 0, as the record gives them.
bool Unarmed(i16 beams, i16 launchers, i16 bays) {
  return beams == 0 && launchers == 0 && bays == 0;
}

// The battle runs while a side's damage is below 100, or 151 for owner 2 (not the 150 below
// which its ship is still drawn).
i16 DamageLimit(Side side) {
  return SideOf(side).owner == 2 ? 151 : 100;
}

}  // namespace

void SetUpCombat() {
  BattleRecordFields& r = BattleRecord;
  SeedRandom(r.seed);
  leftX = 30;
  rightX = r.isPlanet == 0 ? 610 : 570;
  // The shield never exceeds what the hull has left; the clamp does not stop at 0, so a ship of
  // owner 2 with damage 120 starts with shield -20.
  for (const Side side : kBothSides) {
    const SideView& me = SideOf(side);
    if (100 - me.damage < me.shield) me.shield = static_cast<i16>(100 - me.damage);
  }
  for (const Side side : kBothSides) {
    const SideView& me = SideOf(side);
    // A planet without weapons keeps its shield.
    const bool planet = side == Side::kRight && r.isPlanet != 0;
    if (!planet && Unarmed(me.beamCount, me.launcherCount, me.bayCount)) me.shield = 0;
  }
  if (r.isPlanet == 1 && r.rightCrew < 1) r.rightShield = 0;
}

void StartCombatState() {
  UpdateStatus();
  stepCount = 0;
  for (const Side side : kBothSides) {
    const SideView& me = SideOf(side);
    me.fighterState.fill(0);
    me.beamCharge.fill(0);
    me.launcherCharge.fill(0);
  }
  for (const Side side : kBothSides) {
    const SideView& me = SideOf(side);
    // A side that starts with a full shield starts with its weapons charged.
    if (me.shield == 100) {
      for (int i = 1; i <= kLauncherSlots; ++i) me.launcherCharge[i] = 30;
      for (int i = 1; i <= kBeamSlots; ++i) me.beamCharge[i] = 100;
    }
  }
  leftDamageLimit = DamageLimit(Side::kLeft);
  rightDamageLimit = DamageLimit(Side::kRight);
}

bool CombatGoesOn() {
  const BattleRecordFields& r = BattleRecord;
  return r.leftDamage < leftDamageLimit && r.rightDamage < rightDamageLimit &&
         ((r.leftCrew > 0 && r.rightCrew > 0) || r.isPlanet == 1) && stepCount < 2000;
}

void RunCombat() {
  combatEndedByEscape = false;
  DrawCombatScreen();
  SetUpCombat();
  StartCombatState();
  while (CombatGoesOn()) {
    if (stepStartObserver != nullptr) stepStartObserver(static_cast<i16>(stepCount + 1));
    if (!RunCombatStep()) {
      combatEndedByEscape = true;
      return;
    }
  }
  ShowCombatEnding();
}

}  // namespace zem
