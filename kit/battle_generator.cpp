/*
 * Builds a list of battle records from one stream of random words. GenerateBattles seeds a single
 * Source and passes it through OneBattle for each record; that settles the mix, draws the battle's
 * values and the figures of both sides, and lets SetSide store them. Each draw moves the stream
 * on, so adding, dropping or reordering one changes the values that follow, in later battles too.
 * The benchmark mixes branch off to BenchBattle, which has its own order of draws.
 */
#include "kit/battle_generator.h"

#include <initializer_list>
#include <random>
#include <string>
#include <utility>

#include "kit/battle_figures.h"
#include "kit/battle_writer.h"

namespace kit {
namespace {

using zem::i16;

// Whole numbers taken modulo from a 32-bit engine. The benchmarks' files come from a xorshift32
// of their own, every other mix from the Mersenne Twister.
class Source {
 public:
  // A xorshift state of 0 would stay 0 for good, so seed 0 is replaced there; the Mersenne Twister
  // takes the seed as given.
  Source(uint32_t seed, bool xorshift)
      : xorshift_(xorshift), state_(seed == 0 ? 0x9E3779B9u : seed), engine_(seed) {}
  // A whole number from lo to hi, both included.
  int Between(int lo, int hi) {
    // Needs lo <= hi, since hi = lo - 1 would make the span 0 and the modulo undefined. For 1 to
    // 100 the span is 100, and a word of 250 gives 1 + 50 = 51.
    const auto span = static_cast<uint32_t>(hi - lo) + 1;
    return lo + static_cast<int>(Word() % span);
  }
  // Costs one draw whatever the outcome; 30 is true for the draws 1 to 30.
  bool Chance(int percent) { return Between(1, 100) <= percent; }
  uint32_t Word() {
    if (!xorshift_) return static_cast<uint32_t>(engine_());
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  bool xorshift_;
  uint32_t state_;
  std::mt19937 engine_;
};

i16 Small(int v) {
  return static_cast<i16>(v);
}

// A value anywhere in the signed 16-bit range, or one of the edges the viewer's tests care for.
i16 Hostile(Source& in, std::initializer_list<int> edges) {
  // The low 16 bits are reread as signed, so 0xFFFF becomes -1. Either way two words are used: one
  // for the chance, one for the value or the pick. An edge listed twice is picked twice as often.
  if (in.Chance(30)) return Small(static_cast<int16_t>(static_cast<uint16_t>(in.Word())));
  const int pick = in.Between(0, static_cast<int>(edges.size()) - 1);
  return Small(*(edges.begin() + pick));
}

i16 ShipPicture(Source& in, const BattleGeneratorOptions& options) {
  // An empty list takes no draw, so the values after it differ from those of a run with a list.
  if (options.shipPictures.empty()) return 1;
  return options.shipPictures[in.Between(0, static_cast<int>(options.shipPictures.size()) - 1)];
}

SideFigures Realistic(Source& in, const BattleGeneratorOptions& options) {
  SideFigures s;
  s.mass = Small(in.Between(10, 600));
  // Three in ten draw from the full range, which can still land at 40 or below.
  s.damage = Small(in.Chance(70) ? in.Between(0, 40) : in.Between(0, 99));
  s.crew = Small(in.Between(1, 800));
  s.owner = Small(in.Between(1, 11));
  s.picture = ShipPicture(in, options);
  s.beamType = Small(in.Between(1, 10));
  s.beamCount = Small(in.Chance(15) ? 0 : in.Between(1, 10));
  s.torpedoType = Small(in.Between(1, 10));
  const bool carrier = in.Chance(30);
  s.bayCount = Small(carrier ? in.Between(1, 20) : 0);
  // A carrier skips the second chance and gets no launchers, and a ship without bays may get some,
  // so a side does not have both.
  s.launcherCount = Small(carrier || in.Chance(30) ? 0 : in.Between(1, 10));
  // Ammunition is drawn only for a side that has bays or launchers to use it.
  s.ammo = Small(s.bayCount + s.launcherCount > 0 ? in.Between(0, 120) : 0);
  s.shield = Small(in.Chance(25) ? 100 : in.Between(0, 100));
  return s;
}

SideFigures Heavy(Source& in, const BattleGeneratorOptions& options) {
  SideFigures s;
  s.mass = Small(in.Between(1500, 9000));
  s.damage = Small(in.Between(0, 20));
  s.crew = Small(in.Between(500, 3000));
  // Owner 2 comes up in about 36% of the sides: the 30% here and one in eleven of the rest.
  s.owner = Small(in.Chance(30) ? 2 : in.Between(1, 11));
  s.picture = ShipPicture(in, options);
  s.beamType = Small(in.Between(5, 10));
  s.beamCount = 10;
  s.torpedoType = Small(in.Between(5, 10));
  s.bayCount = 20;
  s.launcherCount = 10;
  s.ammo = Small(in.Between(200, 1000));
  s.shield = 100;
  return s;
}

SideFigures HostileSide(Source& in, const BattleGeneratorOptions& options) {
  SideFigures s;
  s.mass = Hostile(in, {-2, -1, 0, 1, 79, 149, 32767, -32768});
  s.damage = Hostile(in, {-100, -1, 0, 99, 100, 120, 149, 150, 151, 32767});
  s.crew = Hostile(in, {-5, -1, 0, 1, 2, 3, 32767});
  s.id = Hostile(in, {-32768, -14, -1, 0, 11, 12, 32767});
  s.owner = Hostile(in, {-1, 0, 1, 2, 5, 11, 12, 32767});
  // With anyPicture off the chance is not drawn at all, so switching it on changes the rest of the
  // stream as well.
  s.picture = options.anyPicture && in.Chance(30) ? Hostile(in, {-32768, -1, 0, 52, 152, 32767})
                                                  : ShipPicture(in, options);
  s.beamType = Hostile(in, {-1, 0, 1, 10, 11, 32767});
  s.beamCount = Hostile(in, {-3, -1, 0, 1, 10, 11, 14, 32767});
  s.bayCount = Hostile(in, {-1, 0, 1, 19, 20, 21, 32767});
  s.torpedoType = Hostile(in, {-1, 0, 1, 10, 11, 17, 18, 32767});
  s.ammo = Hostile(in, {-5, -1, 0, 1, 2, 32767});
  s.launcherCount = Hostile(in, {-1, 0, 1, 10, 11, 32767});
  s.shield = Hostile(in, {-50, -1, 0, 1, 99, 100, 101, 150, 32767});
  return s;
}

// The benchmarks' sides draw in the order they always drew: the weapon counts that vary first,
// then mass, crew, owner, picture, damage, shield, beam type, torpedo type and ammunition.
SideFigures BenchHeavy(Source& in, const BattleGeneratorOptions& options) {
  // The id stays 0 here, because BenchBattle draws both ids after the two sides.
  SideFigures s;
  s.beamCount = 10;
  s.bayCount = 20;
  s.launcherCount = 10;
  s.mass = Small(in.Between(200, 3000));
  s.crew = Small(in.Between(500, 30000));
  s.owner = Small(in.Between(1, 11));
  s.picture = ShipPicture(in, options);
  s.damage = Small(in.Between(0, 30));
  s.shield = Small(in.Between(50, 100));
  s.beamType = Small(in.Between(5, 10));
  s.torpedoType = Small(in.Between(5, 10));
  s.ammo = Small(in.Between(5, 60));
  return s;
}

SideFigures BenchRealistic(Source& in, const BattleGeneratorOptions& options) {
  SideFigures s;
  s.beamCount = Small(in.Between(0, 10));
  // One side in three gets this second draw, and it may still give 0 bays.
  s.bayCount = Small(in.Between(0, 2) == 0 ? in.Between(0, 20) : 0);
  s.launcherCount = Small(in.Between(0, 10));
  s.mass = Small(in.Between(20, 419));
  s.crew = Small(in.Between(50, 649));
  s.owner = Small(in.Between(1, 11));
  s.picture = ShipPicture(in, options);
  s.damage = Small(in.Between(0, 39));
  s.shield = Small(in.Between(0, 100));
  s.beamType = Small(in.Between(1, 10));
  s.torpedoType = Small(in.Between(1, 10));
  s.ammo = Small(in.Between(0, 59));
  return s;
}

// Decides both the engine in GenerateBattles and the drawing routine in OneBattle, so the two go
// together.
bool IsBench(BattleMix mix) {
  return mix == BattleMix::kBenchHeavy || mix == BattleMix::kBenchRealistic;
}

int32_t Seed(Source& in, BattleMix mix) {
  // The remainder runs from 0 to 2147483646, so the cast cannot turn it negative. Mixes other than
  // hostile skip the chance and its draw.
  if (mix != BattleMix::kHostile || in.Chance(50)) {
    return static_cast<int32_t>(in.Word() % 2147483647u);
  }
  const int32_t edges[] = {INT32_MIN, -120, -119, -1, 0, 117, 118, 119, 2147483646, INT32_MAX};
  // The bounds must match the ten entries above.
  return edges[in.Between(0, 9)];
}

std::string Numbered(const char* name, int number) {
  return name + std::to_string(number);
}

// A benchmark battle: the seed, the planet (every fifth realistic one), both sides, then both
// identifiers.
zem::BattleRecordFields BenchBattle(Source& in, BattleMix mix, int number,
                                    const BattleGeneratorOptions& options) {
  zem::BattleRecordFields r;
  r.seed = Seed(in, mix);
  const bool heavy = mix == BattleMix::kBenchHeavy;
  if (!heavy) {
    // Numbers start at 1, so battles 5, 10 and 15 are planets. The temperature is drawn for ships
    // too, which keeps the stream the same for both.
    r.isPlanet = Small(number % 5 == 0 ? 1 : 0);
    r.planetTemperature = Small(in.Between(0, 99));
  }
  r.leftName = NameField(Numbered(heavy ? "Heavy " : "Ship ", number));
  r.rightName =
      NameField(Numbered(heavy ? "Anvil " : (r.isPlanet != 0 ? "World " : "Ship "), number));
  // The names set above survive SetSide because these figures carry none.
  for (const zem::Side side : {zem::Side::kLeft, zem::Side::kRight}) {
    SetSide(r, side, (heavy ? BenchHeavy : BenchRealistic)(in, options));
  }
  // Must follow SetSide, which would write the figures' id of 0 over them.
  r.leftId = Small(in.Between(0, 499));
  r.rightId = Small(in.Between(0, 499));
  return r;
}

zem::BattleRecordFields OneBattle(Source& in, BattleMix mix, int number,
                                  const BattleGeneratorOptions& options) {
  if (IsBench(mix)) return BenchBattle(in, mix, number, options);
  zem::BattleRecordFields r;
  if (mix == BattleMix::kMixed) {
    const int pick = in.Between(1, 10);
    // Replaces the local copy for this battle alone: 1 to 5 is realistic, 6 and 7 heavy, 8 to 10
    // hostile. The code below then meets just these three mixes.
    mix = pick <= 5 ? BattleMix::kRealistic : (pick <= 7 ? BattleMix::kHeavy : BattleMix::kHostile);
  }
  const bool hostile = mix == BattleMix::kHostile;
  r.seed = Seed(in, mix);
  if (hostile) {
    r.isPlanet = Hostile(in, {-1, 0, 0, 1, 1, 2, 32767});
    r.planetTemperature = Hostile(in, {-32768, -1, 0, 40, 41, 80, 81, 100, 32767});
  } else {
    r.isPlanet = Small(in.Chance(25) ? 1 : 0);
    r.planetTemperature = Small(in.Between(0, 100));
  }
  for (const zem::Side side : {zem::Side::kLeft, zem::Side::kRight}) {
    SideFigures s = hostile                        ? HostileSide(in, options)
                    : mix == BattleMix::kRealistic ? Realistic(in, options)
                                                   : Heavy(in, options);
    // Hostile sides have already drawn an id of their own; the others need theirs before SetSide
    // copies it.
    if (!hostile) s.id = Small(in.Between(0, 500));
    SetSide(r, side, s);
  }
  r.leftName = NameField(Numbered("Ship ", number));
  // Any value but 0 counts as a planet, so a hostile -1 is named "World " too.
  r.rightName = NameField(Numbered(r.isPlanet == 0 ? "Ship " : "World ", number));
  // Replaces the right name alone, at one draw a byte.
  if (hostile && in.Chance(20)) {
    // Names as the launcher never writes them: no fill, zero bytes, high codes.
    for (auto& byte : r.rightName) byte = static_cast<uint8_t>(in.Between(0, 255));
  }
  return r;
}

}  // namespace

bool BattleMixFromName(std::string_view name, BattleMix& mix) {
  static constexpr std::pair<std::string_view, BattleMix> kNames[] = {
      {"realistic", BattleMix::kRealistic},    {"heavy", BattleMix::kHeavy},
      {"hostile", BattleMix::kHostile},        {"mixed", BattleMix::kMixed},
      {"bench-heavy", BattleMix::kBenchHeavy}, {"bench-realistic", BattleMix::kBenchRealistic},
  };
  // The match is exact, capitals included, and an unknown name leaves mix as it was.
  for (const auto& [known, value] : kNames) {
    if (name == known) {
      mix = value;
      return true;
    }
  }
  return false;
}

std::vector<zem::BattleRecordFields> GenerateBattles(const BattleGeneratorOptions& options) {
  Source in(options.seed, IsBench(options.mix));
  std::vector<zem::BattleRecordFields> battles;
  // A negative count would turn into a huge size here; taken as 0, it gives an empty list, as the
  // loop does not run either.
  battles.reserve(static_cast<std::size_t>(options.count > 0 ? options.count : 0));
  for (int k = 1; k <= options.count; ++k)
    battles.push_back(OneBattle(in, options.mix, k, options));
  return battles;
}

}  // namespace kit
