// The replay of one battle. The right combatant is a ship when isPlanet is 0 and a planet when it
// is 1. Other values of isPlanet get, at each place, what that place's own test gives: where the
// test reads "is 0" they count as not a ship (the right combatant stands at 570, does not move,
// has the planet's marker and larger shield circle, and keeps its crew), and where it reads "is
// 1" they count as not a planet (crews still end the battle, the beam cap does not apply), and a
// beam shot, which tests for both values, draws no white circle at all.
#include "viewer/combat/combat.h"

#include "viewer/combat/random.h"
#include "viewer/combat/status.h"
#include "viewer/presentation/combat_screen.h"

namespace zem {

bool combatEndedByEscape = false;
i16 leftDamageLimit = 100;
i16 rightDamageLimit = 100;

namespace {

// A side without beams, launchers and bays fights without a shield. The test is for counts of
// exactly 0, as the record gives them.
bool Unarmed(i16 beams, i16 launchers, i16 bays) {
  return beams == 0 && launchers == 0 && bays == 0;
}

}  // namespace

void SetUpCombat() {
  BattleRecordFields& r = BattleRecord;
  SeedRandom(r.seed);
  leftX = 30;
  rightX = r.isPlanet == 0 ? 610 : 570;
  // The shield never exceeds what the hull has left; the clamp does not stop at 0, so a ship of
  // owner 2 with damage 120 starts with shield -20.
  if (100 - r.leftDamage < r.leftShield) r.leftShield = static_cast<i16>(100 - r.leftDamage);
  if (100 - r.rightDamage < r.rightShield) r.rightShield = static_cast<i16>(100 - r.rightDamage);
  if (Unarmed(r.leftBeamCount, r.leftLauncherCount, r.leftBayCount)) r.leftShield = 0;
  // A planet without weapons keeps its shield.
  if (r.isPlanet == 0 && Unarmed(r.rightBeamCount, r.rightLauncherCount, r.rightBayCount)) {
    r.rightShield = 0;
  }
  if (r.isPlanet == 1 && r.rightCrew < 1) r.rightShield = 0;
}

void StartCombatState() {
  const BattleRecordFields& r = BattleRecord;
  UpdateStatus();
  stepCount = 0;
  leftFighterState.fill(0);
  rightFighterState.fill(0);
  leftBeamCharge.fill(0);
  rightBeamCharge.fill(0);
  leftLauncherCharge.fill(0);
  rightLauncherCharge.fill(0);
  // A side that starts with a full shield starts with its weapons charged.
  if (r.leftShield == 100) {
    for (int i = 1; i <= kLauncherSlots; ++i) leftLauncherCharge[i] = 30;
    for (int i = 1; i <= kBeamSlots; ++i) leftBeamCharge[i] = 100;
  }
  if (r.rightShield == 100) {
    for (int i = 1; i <= kLauncherSlots; ++i) rightLauncherCharge[i] = 30;
    for (int i = 1; i <= kBeamSlots; ++i) rightBeamCharge[i] = 100;
  }
  leftDamageLimit = r.leftOwner == 2 ? 151 : 100;
  rightDamageLimit = r.rightOwner == 2 ? 151 : 100;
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
    if (!RunCombatStep()) {
      combatEndedByEscape = true;
      return;
    }
  }
  ShowCombatEnding();
}

}  // namespace zem
