/*
 * Makes lists of varied battles by drawing numbers from a seeded generator. Both functions create
 * one Draws, pull values from it battle by battle, fill a Side for each fleet and let Apply copy
 * it into the left or right fields. Since all battles share one stream, the order of the draws is
 * part of the result: adding, removing or moving one changes the values after it.
 */
#include "kit/battle_generator.h"

#include <string>

#include "kit/battle_writer.h"

namespace kit {
namespace {

// A small generator of its own (xorshift32), so that the battles do not depend on how a standard
// library maps its engines onto ranges.
class Draws {
 public:
  // Xorshift never leaves state 0, so a zero seed is swapped for a fixed nonzero one.
  explicit Draws(uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
  // An integer from low to high, both included.
  zem::i16 In(int low, int high) {
    // The remainder picks one of high - low + 1 values: In(5, 20) takes Next() % 16, from 0 to 15,
    // and adds 5. low must not exceed high.
    return static_cast<zem::i16>(low +
                                 static_cast<int>(Next() % static_cast<uint32_t>(high - low + 1)));
  }
  zem::i32 Seed() { return static_cast<zem::i32>(Next() % 2147483647u); }

 private:
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  uint32_t state_;
};

struct Side {
  zem::i16 mass, crew, owner, picture, damage, shield, beamType, beamCount, bayCount, torpedoType,
      launcherCount, ammo;
};

void Apply(const Side& s, bool left, zem::BattleRecordFields& r) {
  (left ? r.leftMass : r.rightMass) = s.mass;
  (left ? r.leftCrew : r.rightCrew) = s.crew;
  (left ? r.leftOwner : r.rightOwner) = s.owner;
  (left ? r.leftPicture : r.rightPicture) = s.picture;
  (left ? r.leftDamage : r.rightDamage) = s.damage;
  (left ? r.leftShield : r.rightShield) = s.shield;
  (left ? r.leftBeamType : r.rightBeamType) = s.beamType;
  (left ? r.leftBeamCount : r.rightBeamCount) = s.beamCount;
  (left ? r.leftBayCount : r.rightBayCount) = s.bayCount;
  (left ? r.leftTorpedoType : r.rightTorpedoType) = s.torpedoType;
  (left ? r.leftLauncherCount : r.rightLauncherCount) = s.launcherCount;
  (left ? r.leftAmmo : r.rightAmmo) = s.ammo;
}

}  // namespace

std::vector<zem::BattleRecordFields> HeavyBattles(int count, uint32_t seed) {
  Draws d(seed);
  std::vector<zem::BattleRecordFields> battles;
  for (int k = 1; k <= count; ++k) {
    zem::BattleRecordFields r;
    r.seed = d.Seed();
    r.leftName = NameField("Heavy " + std::to_string(k));
    r.rightName = NameField("Anvil " + std::to_string(k));
    for (const bool left : {true, false}) {
      // Braced initialisers are evaluated left to right, which fixes the order of the draws;
      // ordinary function arguments would not. The values must also follow the order of Side's
      // fields.
      Apply(Side{d.In(200, 3000), d.In(500, 30000), d.In(1, 11), d.In(5, 20), d.In(0, 30),
                 d.In(50, 100), d.In(5, 10), 10, 20, d.In(5, 10), 10, d.In(5, 60)},
            left, r);
    }
    r.leftId = d.In(0, 499);
    r.rightId = d.In(0, 499);
    battles.push_back(r);
  }
  return battles;
}

std::vector<zem::BattleRecordFields> RealisticBattles(int count, uint32_t seed) {
  Draws d(seed);
  std::vector<zem::BattleRecordFields> battles;
  for (int k = 1; k <= count; ++k) {
    zem::BattleRecordFields r;
    r.seed = d.Seed();
    r.isPlanet = k % 5 == 0 ? 1 : 0;
    // Drawn for ships too, so being a planet does not shift the later draws.
    r.planetTemperature = d.In(0, 99);
    r.leftName = NameField("Ship " + std::to_string(k));
    r.rightName = NameField((r.isPlanet != 0 ? "World " : "Ship ") + std::to_string(k));
    for (const bool left : {true, false}) {
      const zem::i16 beams = d.In(0, 10);
      // The first draw is 0 in about one case in three, and only then is a second one taken, which
      // may itself give 0 bays.
      const zem::i16 bays = d.In(0, 2) == 0 ? d.In(0, 20) : 0;
      const zem::i16 launchers = d.In(0, 10);
      Apply(Side{d.In(20, 419), d.In(50, 649), d.In(1, 11), d.In(5, 20), d.In(0, 39), d.In(0, 100),
                 d.In(1, 10), beams, bays, d.In(1, 10), launchers, d.In(0, 59)},
            left, r);
    }
    r.leftId = d.In(0, 499);
    r.rightId = d.In(0, 499);
    battles.push_back(r);
  }
  return battles;
}

}  // namespace kit
