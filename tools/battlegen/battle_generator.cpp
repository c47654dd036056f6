/*
 * Turns one seed into a list of battle records. A single Source is passed by reference through the
 * whole run, so the order of draws is part of the result: adding, dropping or moving one draw
 * changes the values that follow, in later battles too. OneBattle first settles which mix a record
 * gets, then draws the battle seed and planet fields, then fills the left and the right side.
 * SideFields lets the same filling function serve either side.
 */
#include "tools/battlegen/battle_generator.h"

#include <random>
#include <string>

#include "kit/battle_writer.h"

namespace battlegen {
namespace {

using zem::i16;

class Source {
 public:
  explicit Source(uint32_t seed) : engine_(seed) {}
  // A whole number from lo to hi, both included.
  int Between(int lo, int hi) {
    // hi must not be below lo, and their distance must fit an int. Between(1, 6) has a span of 6;
    // a word of 20 leaves 2, which gives 3.
    const auto span = static_cast<uint32_t>(hi - lo) + 1;
    return lo + static_cast<int>(engine_() % span);
  }
  // Costs one draw whatever the outcome; Chance(30) is true for 1 to 30.
  bool Chance(int percent) { return Between(1, 100) <= percent; }
  uint32_t Word() { return static_cast<uint32_t>(engine_()); }

 private:
  std::mt19937 engine_;
};

// Callers in this file pass values within -32768 to 32767, so the cast loses nothing.
i16 Small(int v) {
  return static_cast<i16>(v);
}

// A value anywhere in the signed 16-bit range, or one of the edges the viewer's tests care for.
i16 Hostile(Source& in, std::initializer_list<int> edges) {
  // The low 16 bits are read as a signed number: 0xFFFE becomes -2. Either path takes two draws.
  // `edges` must not be empty, or the span in Between would be 0; a value listed twice is picked
  // twice as often.
  if (in.Chance(30)) return Small(static_cast<int16_t>(static_cast<uint16_t>(in.Word())));
  const int pick = in.Between(0, static_cast<int>(edges.size()) - 1);
  return Small(*(edges.begin() + pick));
}

// Pointers into one record, valid only as long as that record stays in place; copying the struct
// still writes to the same record.
struct SideFields {
  i16* mass;
  i16* damage;
  i16* crew;
  i16* id;
  i16* owner;
  i16* picture;
  i16* beamType;
  i16* beamCount;
  i16* bayCount;
  i16* torpedoType;
  i16* ammo;
  i16* launcherCount;
  i16* shield;
  zem::Name20* name;
};

// The initialisers are matched to SideFields by position. Nearly all share one type, so two
// swapped entries would compile and silently fill the wrong fields.
SideFields FieldsOf(zem::BattleRecordFields& r, bool left) {
  if (left) {
    return {&r.leftMass,     &r.leftDamage,      &r.leftCrew,     &r.leftId,
            &r.leftOwner,    &r.leftPicture,     &r.leftBeamType, &r.leftBeamCount,
            &r.leftBayCount, &r.leftTorpedoType, &r.leftAmmo,     &r.leftLauncherCount,
            &r.leftShield,   &r.leftName};
  }
  return {&r.rightMass,     &r.rightDamage,      &r.rightCrew,     &r.rightId,
          &r.rightOwner,    &r.rightPicture,     &r.rightBeamType, &r.rightBeamCount,
          &r.rightBayCount, &r.rightTorpedoType, &r.rightAmmo,     &r.rightLauncherCount,
          &r.rightShield,   &r.rightName};
}

i16 ShipPicture(Source& in, const GeneratorOptions& options) {
  // An empty list gives 1 and takes no draw, so it also shifts the values drawn afterwards.
  if (options.shipPictures.empty()) return 1;
  return options.shipPictures[in.Between(0, static_cast<int>(options.shipPictures.size()) - 1)];
}

// Leaves the id alone, as Heavy does; OneBattle draws it afterwards.
void Realistic(Source& in, SideFields s, const GeneratorOptions& options) {
  *s.mass = Small(in.Between(10, 600));
  *s.damage = Small(in.Chance(70) ? in.Between(0, 40) : in.Between(0, 99));
  *s.crew = Small(in.Between(1, 800));
  *s.owner = Small(in.Between(1, 11));
  *s.picture = ShipPicture(in, options);
  *s.beamType = Small(in.Between(1, 10));
  *s.beamCount = Small(in.Chance(15) ? 0 : in.Between(1, 10));
  *s.torpedoType = Small(in.Between(1, 10));
  // A carrier gets bays and no launchers. Of the other 70 percent, three in ten get no launchers
  // either, so about 21 percent of sides have neither, and their ammo is 0.
  const bool carrier = in.Chance(30);
  *s.bayCount = Small(carrier ? in.Between(1, 20) : 0);
  *s.launcherCount = Small(carrier || in.Chance(30) ? 0 : in.Between(1, 10));
  *s.ammo = Small(*s.bayCount + *s.launcherCount > 0 ? in.Between(0, 120) : 0);
  *s.shield = Small(in.Chance(25) ? 100 : in.Between(0, 100));
}

// Beams, bays, launchers and shield are fixed, so only the remaining fields vary. Owner 2 comes up
// in about 36 percent of sides: 30 directly and an eleventh of the other 70.
void Heavy(Source& in, SideFields s, const GeneratorOptions& options) {
  *s.mass = Small(in.Between(1500, 9000));
  *s.damage = Small(in.Between(0, 20));
  *s.crew = Small(in.Between(500, 3000));
  *s.owner = Small(in.Chance(30) ? 2 : in.Between(1, 11));
  *s.picture = ShipPicture(in, options);
  *s.beamType = Small(in.Between(5, 10));
  *s.beamCount = 10;
  *s.torpedoType = Small(in.Between(5, 10));
  *s.bayCount = 20;
  *s.launcherCount = 10;
  *s.ammo = Small(in.Between(200, 1000));
  *s.shield = 100;
}

// Fields are drawn independently, so contradictory combinations are expected. This function sets
// the id itself. With anyPicture off, its chance isn't drawn at all, so switching it on changes
// the later values as well.
void HostileSide(Source& in, SideFields s, const GeneratorOptions& options) {
  *s.mass = Hostile(in, {-2, -1, 0, 1, 79, 149, 32767, -32768});
  *s.damage = Hostile(in, {-100, -1, 0, 99, 100, 120, 149, 150, 151, 32767});
  *s.crew = Hostile(in, {-5, -1, 0, 1, 2, 3, 32767});
  *s.id = Hostile(in, {-32768, -14, -1, 0, 11, 12, 32767});
  *s.owner = Hostile(in, {-1, 0, 1, 2, 5, 11, 12, 32767});
  *s.picture = options.anyPicture && in.Chance(30) ? Hostile(in, {-32768, -1, 0, 52, 152, 32767})
                                                   : ShipPicture(in, options);
  *s.beamType = Hostile(in, {-1, 0, 1, 10, 11, 32767});
  *s.beamCount = Hostile(in, {-3, -1, 0, 1, 10, 11, 14, 32767});
  *s.bayCount = Hostile(in, {-1, 0, 1, 19, 20, 21, 32767});
  *s.torpedoType = Hostile(in, {-1, 0, 1, 10, 11, 17, 18, 32767});
  *s.ammo = Hostile(in, {-5, -1, 0, 1, 2, 32767});
  *s.launcherCount = Hostile(in, {-1, 0, 1, 10, 11, 32767});
  *s.shield = Hostile(in, {-50, -1, 0, 1, 99, 100, 101, 150, 32767});
}

int32_t Seed(Source& in, Mix mix) {
  if (mix != Mix::kHostile || in.Chance(50)) {
    // The remainder runs from 0 to 2147483646, so this path gives neither a negative seed nor
    // INT32_MAX.
    return static_cast<int32_t>(in.Word() % 2147483647u);
  }
  const int32_t edges[] = {INT32_MIN, -120, -119, -1, 0, 117, 118, 119, 2147483646, INT32_MAX};
  // The upper index is tied to the ten entries above and must change with them.
  return edges[in.Between(0, 9)];
}

zem::BattleRecordFields OneBattle(Source& in, Mix mix, int number,
                                  const GeneratorOptions& options) {
  zem::BattleRecordFields r;
  // Picks 1 to 5 are realistic, 6 and 7 heavy, 8 to 10 hostile. `mix` is a local copy and is
  // overwritten, so the tests below see a concrete mix, never kMixed.
  if (mix == Mix::kMixed) {
    const int pick = in.Between(1, 10);
    mix = pick <= 5 ? Mix::kRealistic : (pick <= 7 ? Mix::kHeavy : Mix::kHostile);
  }
  r.seed = Seed(in, mix);
  if (mix == Mix::kHostile) {
    // 0 and 1 are listed twice to keep ordinary ship and planet battles common among the odd
    // values.
    r.isPlanet = Hostile(in, {-1, 0, 0, 1, 1, 2, 32767});
    r.planetTemperature = Hostile(in, {-32768, -1, 0, 40, 41, 80, 81, 100, 32767});
  } else {
    r.isPlanet = Small(in.Chance(25) ? 1 : 0);
    r.planetTemperature = Small(in.Between(0, 100));
  }
  // The left side is always drawn first; swapping the order would change the records for a given
  // seed.
  for (const bool left : {true, false}) {
    const SideFields side = FieldsOf(r, left);
    if (mix == Mix::kRealistic) Realistic(in, side, options);
    if (mix == Mix::kHeavy) Heavy(in, side, options);
    if (mix == Mix::kHostile) HostileSide(in, side, options);
    // Drawn after the side's other fields. Hostile sides are left out, because this would
    // overwrite the id they already have.
    if (mix != Mix::kHostile) *side.id = Small(in.Between(0, 500));
  }
  r.leftName = kit::NameField("Ship " + std::to_string(number));
  // Any value but 0 counts as a planet here, so a hostile -1 is named "World" too.
  r.rightName = kit::NameField((r.isPlanet == 0 ? "Ship " : "World ") + std::to_string(number));
  if (mix == Mix::kHostile && in.Chance(20)) {
    // Names as the launcher never writes them: no fill, zero bytes, high codes.
    for (auto& byte : r.rightName) byte = static_cast<uint8_t>(in.Between(0, 255));
  }
  return r;
}

}  // namespace

// An unknown name leaves `mix` as it was.
bool MixFromName(std::string_view name, Mix& mix) {
  if (name == "realistic")
    mix = Mix::kRealistic;
  else if (name == "heavy")
    mix = Mix::kHeavy;
  else if (name == "hostile")
    mix = Mix::kHostile;
  else if (name == "mixed")
    mix = Mix::kMixed;
  else
    return false;
  return true;
}

std::vector<zem::BattleRecordFields> GenerateBattles(const GeneratorOptions& options) {
  Source in(options.seed);
  std::vector<zem::BattleRecordFields> battles;
  // A negative count would turn into a huge size, so it reserves nothing; the loop then runs zero
  // times and the list is empty.
  battles.reserve(static_cast<std::size_t>(options.count > 0 ? options.count : 0));
  for (int k = 1; k <= options.count; ++k)
    battles.push_back(OneBattle(in, options.mix, k, options));
  return battles;
}

}  // namespace battlegen
