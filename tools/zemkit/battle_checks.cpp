#include "tools/zemkit/battle_checks.h"

namespace zemkit {
namespace {

void Range(std::vector<FieldProblem>& out, const char* name, long value, long low, long high,
           const char* condition = nullptr) {
  if (value >= low && value <= high) return;
  std::string message = std::string(name) + " = " + std::to_string(value) + " is outside " +
                        std::to_string(low) + ".." + std::to_string(high);
  if (condition != nullptr) message += std::string(" (") + condition + ")";
  out.push_back({name, message, std::to_string(low) + ".." + std::to_string(high)});
}

void AtLeast(std::vector<FieldProblem>& out, const char* name, long value, long low) {
  if (value >= low) return;
  out.push_back(
      {name, std::string(name) + " = " + std::to_string(value) + " is below " + std::to_string(low),
       std::to_string(low) + " or more"});
}

struct SideFields {
  const char* mass;
  const char* damage;
  const char* crew;
  const char* owner;
  const char* picture;
  const char* beamType;
  const char* beamCount;
  const char* bayCount;
  const char* torpedoType;
  const char* ammo;
  const char* launcherCount;
};

struct SideValues {
  long mass, damage, crew, owner, picture, beamType, beamCount, bayCount, torpedoType, ammo,
      launcherCount;
};

// Damage, crew and ammunition have no upper bound the launcher keeps (owner 2 fights on past
// 100 damage), but none of them is ever below 0.
void CheckSide(std::vector<FieldProblem>& out, const SideFields& names, const SideValues& v) {
  AtLeast(out, names.mass, v.mass, 0);
  AtLeast(out, names.damage, v.damage, 0);
  AtLeast(out, names.crew, v.crew, 0);
  Range(out, names.owner, v.owner, 1, 11);
  AtLeast(out, names.picture, v.picture, 1);
  if (v.beamCount > 0) Range(out, names.beamType, v.beamType, 1, 10, "the ship has beams");
  Range(out, names.beamCount, v.beamCount, 0, 10);
  Range(out, names.bayCount, v.bayCount, 0, 20);
  if (v.launcherCount > 0) {
    Range(out, names.torpedoType, v.torpedoType, 1, 10, "the ship has launchers");
  }
  AtLeast(out, names.ammo, v.ammo, 0);
  Range(out, names.launcherCount, v.launcherCount, 0, 10);
}

}  // namespace

std::vector<FieldProblem> BattleRecordProblems(const zem::BattleRecordFields& r) {
  std::vector<FieldProblem> out;
  Range(out, "seed", r.seed, 0, 2147483646L);
  Range(out, "isPlanet", r.isPlanet, 0, 1);
  CheckSide(out,
            {"leftMass", "leftDamage", "leftCrew", "leftOwner", "leftPicture", "leftBeamType",
             "leftBeamCount", "leftBayCount", "leftTorpedoType", "leftAmmo", "leftLauncherCount"},
            {r.leftMass, r.leftDamage, r.leftCrew, r.leftOwner, r.leftPicture, r.leftBeamType,
             r.leftBeamCount, r.leftBayCount, r.leftTorpedoType, r.leftAmmo, r.leftLauncherCount});
  CheckSide(
      out,
      {"rightMass", "rightDamage", "rightCrew", "rightOwner", "rightPicture", "rightBeamType",
       "rightBeamCount", "rightBayCount", "rightTorpedoType", "rightAmmo", "rightLauncherCount"},
      {r.rightMass, r.rightDamage, r.rightCrew, r.rightOwner, r.rightPicture, r.rightBeamType,
       r.rightBeamCount, r.rightBayCount, r.rightTorpedoType, r.rightAmmo, r.rightLauncherCount});
  Range(out, "leftShield", r.leftShield, 0, 100);
  Range(out, "rightShield", r.rightShield, 0, 100);
  return out;
}

}  // namespace zemkit
