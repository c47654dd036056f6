/*
 * Tests a battle record against fixed ranges and lists each value that falls outside, with a
 * message and the range wanted. BattleRecordProblems runs the checks in order and hands each side
 * of the battle to CheckSide, which takes the field names apart from the values so both sides
 * share the same limits. Range and AtLeast append to one list, so a record can collect several
 * problems.
 */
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

// BattleRecordProblems fills this by position, so the order here and in its two lists must agree;
// a swap would blame the wrong field.
struct SideFields {
  const char* mass;
  const char* owner;
  const char* picture;
  const char* beamType;
  const char* beamCount;
  const char* bayCount;
  const char* torpedoType;
  const char* launcherCount;
};

// A type is tested only when its count is above 0: a ship with no beams may have beamType 0, while
// one beam with type 0 is reported.
void CheckSide(std::vector<FieldProblem>& out, const SideFields& names, long mass, long owner,
               long picture, long beamType, long beamCount, long bayCount, long torpedoType,
               long launcherCount) {
  AtLeast(out, names.mass, mass, 0);
  Range(out, names.owner, owner, 1, 11);
  AtLeast(out, names.picture, picture, 1);
  if (beamCount > 0) Range(out, names.beamType, beamType, 1, 10, "the ship has beams");
  Range(out, names.beamCount, beamCount, 0, 10);
  Range(out, names.bayCount, bayCount, 0, 20);
  if (launcherCount > 0) {
    Range(out, names.torpedoType, torpedoType, 1, 10, "the ship has launchers");
  }
  Range(out, names.launcherCount, launcherCount, 0, 10);
}

}  // namespace

std::vector<FieldProblem> BattleRecordProblems(const zem::BattleRecordFields& r) {
  std::vector<FieldProblem> out;
  // The top is 2^31 - 2, the largest value DeriveSeed can return.
  Range(out, "seed", r.seed, 0, 2147483646L);
  Range(out, "isPlanet", r.isPlanet, 0, 1);
  CheckSide(out,
            {"leftMass", "leftOwner", "leftPicture", "leftBeamType", "leftBeamCount",
             "leftBayCount", "leftTorpedoType", "leftLauncherCount"},
            r.leftMass, r.leftOwner, r.leftPicture, r.leftBeamType, r.leftBeamCount, r.leftBayCount,
            r.leftTorpedoType, r.leftLauncherCount);
  CheckSide(out,
            {"rightMass", "rightOwner", "rightPicture", "rightBeamType", "rightBeamCount",
             "rightBayCount", "rightTorpedoType", "rightLauncherCount"},
            r.rightMass, r.rightOwner, r.rightPicture, r.rightBeamType, r.rightBeamCount,
            r.rightBayCount, r.rightTorpedoType, r.rightLauncherCount);
  Range(out, "leftShield", r.leftShield, 0, 100);
  Range(out, "rightShield", r.rightShield, 0, 100);
  return out;
}

}  // namespace zemkit
