// The demo battles show what demo/battles.toml says each one shows. Every battle is replayed
// with the viewer's own combat code, and what happens is read off the battle's figures at each
// draw of the deterministic walk: beams that fire (a charge falls to 0) and what they hit,
// torpedoes and whether the target's figures change, fighters launched, landed and lost,
// dogfights, strikes. ZEM_DEMO_SHOW=1 prints what each battle showed.
#include <gtest/gtest.h>

#ifdef ZEMKIT_HAVE_REPORT

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "kit/picture_writer.h"
#include "kit/weapon_writer.h"
#include "platform/headless/headless.h"
#include "tests/support/fixtures.h"
#include "tools/report/report_lib.h"
#include "tools/zemkit/battles_toml.h"
#include "tools/zemkit/file_bytes.h"
#include "tools/zemkit/toml_support.h"
#include "tools/zemkit/weapons_toml.h"
#include "viewer/battles/battle_file.h"
#include "viewer/combat/combat.h"
#include "viewer/combat/random.h"

namespace zemkit {
namespace {

using zem::i16;

// One side's figures at a single draw. Analyse reads beams from index 1 to 10 and fighters from 1
// to 20, so index 0 of each array takes no part. A fighter state of 0 is read as not flying, 1 as
// outbound, and going from 2 to 0 with ammo gained as a landing.
struct SideState {
  i16 shield = 0, damage = 0, crew = 0, ammo = 0;
  std::array<i16, 11> beams{};
  std::array<i16, 21> fighters{};
  bool operator==(const SideState&) const = default;
};

struct Sample {
  int step = 0;
  // Index 0 is left and 1 is right, so the foe of side s is side 1 - s.
  SideState side[2];
  i16 rightBeamType = 0;
  i16 low = 0, high = 0;  // the draw this sample was taken at
};

Sample TakeSample(i16 low, i16 high) {
  const auto& r = zem::BattleRecord;
  Sample s;
  s.step = zem::stepCount;
  // The values are matched to SideState's fields by position, so the order here must follow the
  // declaration: shield, damage, crew, ammo, beams, fighters.
  s.side[0] = {r.leftShield, r.leftDamage,        r.leftCrew,
               r.leftAmmo,   zem::leftBeamCharge, zem::leftFighterState};
  s.side[1] = {r.rightShield, r.rightDamage,        r.rightCrew,
               r.rightAmmo,   zem::rightBeamCharge, zem::rightFighterState};
  s.rightBeamType = r.rightBeamType;
  s.low = low;
  s.high = high;
  return s;
}

// Ammo, beams and fighters are left out on purpose: a side changes those by its own launches and
// shots, so they would be mistaken for hits on it.
bool FiguresChanged(const SideState& a, const SideState& b) {
  return a.shield != b.shield || a.damage != b.damage || a.crew != b.crew;
}

// What one battle showed, by name.
struct Shown {
  std::set<std::string> features;
  int torpedoHits = 0, torpedoMisses = 0, dogfights = 0, landings = 0, strikes = 0;
  int beamShipHits = 0, beamFighterHits = 0;
};

// Observe has no parameter for a destination, so the test points this at its own vector. It must
// be set before Observe is installed and stay set until Observe is removed, because Observe does
// not check it.
std::vector<Sample>* samples = nullptr;

void Observe(i16 low, i16 high, zem::i32, i16) {
  samples->push_back(TakeSample(low, high));
}

const char* kSideName[2] = {"left", "right"};

// Compares each pair of neighbouring samples and infers from the differences what happened between
// two draws. Several events of one kind in the same interval mostly count once per side, so the
// totals tell whether something was shown rather than exactly how often. The list must not be
// empty, since its last sample is read at once.
Shown Analyse(const std::vector<Sample>& all, const zem::BattleRecordFields& start) {
  Shown shown;
  const int lastStep = all.back().step;
  for (std::size_t k = 1; k < all.size(); ++k) {
    const Sample& before = all[k - 1];
    const Sample& after = all[k];
    for (int s = 0; s < 2; ++s) {
      const SideState& mine0 = before.side[s];
      const SideState& mine1 = after.side[s];
      const SideState& foe0 = before.side[1 - s];
      const SideState& foe1 = after.side[1 - s];
      bool fired = false;
      // A charge that falls from 55 to 0 counts as a shot, while one that falls from 40 to 0 does
      // not.
      for (int i = 1; i <= 10; ++i) fired = fired || (mine0.beams[i] > 40 && mine1.beams[i] == 0);
      bool fighterLost = false;
      // The ammo test keeps landings out: a landing also takes a fighter to 0, but raises its
      // side's ammo.
      for (int f = 1; f <= 20; ++f)
        fighterLost = fighterLost ||
                      (foe0.fighters[f] > 0 && foe1.fighters[f] == 0 && foe1.ammo == foe0.ammo);
      // A lost fighter takes precedence, so an interval in which the foe loses a fighter and its
      // figures change as well counts as a fighter hit only.
      if (fired && fighterLost) {
        ++shown.beamFighterHits;
      } else if (fired && FiguresChanged(foe0, foe1)) {
        ++shown.beamShipHits;
        if ((s == 0 ? start.leftOwner : start.rightOwner) == 5 && foe1.crew < foe0.crew) {
          shown.features.insert("owner 5 crew kill");
        }
      }
      // A torpedo: its draw comes after the store gave it up; the next sample tells whether the
      // target's figures changed.
      if (after.low == 1 && after.high == 100 && mine1.ammo < mine0.ammo && k + 1 < all.size()) {
        // The comparison starts from the foe's figures at the draw itself, so damage done earlier
        // in the same interval is not credited to the torpedo.
        const SideState& target = all[k + 1].side[1 - s];
        (FiguresChanged(foe1, target) ? shown.torpedoHits : shown.torpedoMisses)++;
      }
      // For example, state 0 to 1 is a launch, and state 2 to 0 with ammo going from 5 to 6 is a
      // landing.
      for (int f = 1; f <= 20; ++f) {
        if (mine0.fighters[f] == 0 && mine1.fighters[f] == 1)
          shown.features.insert("fighter launches");
        if (mine0.fighters[f] == 2 && mine1.fighters[f] == 0 && mine1.ammo > mine0.ammo)
          ++shown.landings;
      }
      // A strike: the foe's figures change while this side has a fighter outbound, with no
      // beam of this side firing and no torpedo in flight.
      bool outbound = false;
      // The earlier sample decides, so a fighter launched within this interval cannot be credited
      // with a strike in it.
      for (int f = 1; f <= 20; ++f) outbound = outbound || mine0.fighters[f] == 1;
      // If the earlier sample was a 1 to 100 draw, this interval holds that torpedo's result,
      // which is already counted above. The draw does not tell whose torpedo it was, so strikes of
      // both sides are passed over here.
      const bool torpedo = before.low == 1 && before.high == 100;
      if (outbound && !fired && !torpedo && FiguresChanged(foe0, foe1)) ++shown.strikes;
      const i16 owner = s == 0 ? start.leftOwner : start.rightOwner;
      // The last step is excluded, so passing 100 only as the battle ends is not enough: the side
      // has to fight on beyond it.
      if (owner == 2 && mine1.damage > 100 && after.step < lastStep)
        shown.features.insert("owner 2 past 100");
    }
    // Kept outside the loop over the sides, where each dogfight would be counted twice.
    if (after.low == 1 && after.high == 200) ++shown.dogfights;
  }
  // These names are matched letter for letter against the "shows" lists in battles.toml and the
  // list at the end of the test, so a change here must be made there too.
  if (shown.beamShipHits > 0) shown.features.insert("beam hits on ships");
  if (shown.beamFighterHits > 0) shown.features.insert("beams at fighters");
  if (shown.torpedoHits > 0) shown.features.insert("torpedo hits");
  if (shown.torpedoMisses > 0) shown.features.insert("torpedo misses");
  if (shown.dogfights > 0) shown.features.insert("dogfights");
  if (shown.landings > 0) shown.features.insert("fighter landings");
  if (shown.strikes > 0) shown.features.insert("fighter strikes");
  if (start.isPlanet == 1) {
    shown.features.insert("planet");
    if (all.back().rightBeamType < start.rightBeamType)
      shown.features.insert("planet beam type falls");
  }
  shown.features.insert(start.leftOwner == 1    ? "player owns left"
                        : start.rightOwner == 1 ? "player owns right"
                                                : "player owns neither");
  (void)kSideName;
  return shown;
}

// An empty "ended" means that the outcome is not checked against battles.toml.
struct DemoBattle {
  zem::BattleRecordFields record;
  std::vector<std::string> shows;
  std::string ended;
  int steps = 0;  // 0: not fixed
};

// Builds the binary battle file in memory and decodes the records back out of it, so the test
// fights what the file format holds rather than the TOML values directly.
std::vector<DemoBattle> ReadDemo(const std::string& path) {
  const toml::table document = ReadTomlFile(path);
  const kit::Bytes file = BuildBattleFile(document, path, false);
  std::vector<DemoBattle> battles;
  int k = 0;
  for (const auto& element : *document["battle"].as_array()) {
    DemoBattle battle;
    // Records lie 100 bytes apart after the first 2 bytes: the first battle is at offset 2, the
    // third at 202. This relies on the file keeping the order of the TOML array.
    battle.record = zem::DecodeBattleRecord(file.data() + 2 + 100 * k++);
    const auto& expect = *element.as_table();
    if (const auto* e = expect["expect"].as_table()) {
      if (const auto* shows = (*e)["shows"].as_array()) {
        for (const auto& item : *shows) battle.shows.push_back(item.value_or(std::string()));
      }
      battle.ended = (*e)["ended"].value_or(std::string());
      battle.steps = (*e)["steps"].value_or(0);
    }
    battles.push_back(battle);
  }
  return battles;
}

// The README's table of the demo: battle number to (winner, how it ends, steps).
std::map<int, std::vector<std::string>> ReadmeTable(const std::string& path) {
  std::ifstream in(path);
  std::map<int, std::vector<std::string>> rows;
  bool inDemo = false;
  for (std::string line; std::getline(in, line);) {
    // Any other second-level heading ends the section, while a "###" heading leaves the flag
    // alone.
    if (line.rfind("## ", 0) == 0) inDemo = line == "## The demo";
    // A battle's row looks like "| 7 | ...", with a digit at index 2, which leaves out the table's
    // heading and its dashed rule.
    if (!inDemo || line.size() < 4 || line[0] != '|' ||
        !std::isdigit(static_cast<unsigned char>(line[2]))) {
      continue;
    }
    std::vector<std::string> cells;
    // Dropping the leading bar makes the battle number cell 0. The closing bar adds no empty cell.
    std::stringstream cellsIn(line.substr(1));
    for (std::string cell; std::getline(cellsIn, cell, '|');) {
      const auto first = cell.find_first_not_of(' ');
      const auto last = cell.find_last_not_of(' ');
      cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    if (cells.size() >= 6) rows[std::stoi(cells[0])] = {cells[3], cells[4], cells[5]};
  }
  return rows;
}

// "left captured" gives "right", while "time" and "left destroyed, right destroyed" both give
// "neither", as the two sides fared alike.
std::string Winner(const std::string& outcome) {
  const bool leftLost = outcome.find("left destroyed") != std::string::npos ||
                        outcome.find("left captured") != std::string::npos;
  const bool rightLost = outcome.find("right destroyed") != std::string::npos ||
                         outcome.find("right captured") != std::string::npos;
  if (leftLost == rightLost) return "neither";
  return leftLost ? "right" : "left";
}

TEST(ZemkitDemo, EveryBattleShowsWhatItsListSays) {
  const std::string source = ZEM_SOURCE_DIR;
  const auto battles = ReadDemo(source + "/demo/battles.toml");
  zemtest::TempDir dir;
  const WeaponTables weapons =
      ReadWeaponTables(ReadTomlFile(source + "/demo/weapons.toml"), "weapons.toml", false);
  kit::WriteBeamSpecs(dir.File("BEAMSPEC.DAT"), weapons.beams);
  kit::WriteTorpedoSpecs(dir.File("TORPSPEC.DAT"), weapons.torpedoes);
  kit::WritePictureArchive(dir.File("RESOURCE.PLN"), zemtest::SamplePictures(151));

  // Being set is enough, whatever the value: ZEM_DEMO_SHOW=0 prints as well.
  const bool show = std::getenv("ZEM_DEMO_SHOW") != nullptr;
  const auto readme = ReadmeTable(source + "/README.md");
  EXPECT_EQ(readme.size(), battles.size()) << "the README's table of the demo";
  std::set<std::string> everything;
  report::StartReportRun(1);
  int number = 0;
  for (const auto& battle : battles) {
    ++number;
    // Fought once here for the summary and again below for the samples. This run comes before
    // Observe is installed, so its draws are not recorded.
    const report::BattleSummary summary = report::ReplayBattle(battle.record, number, false);
    std::vector<Sample> all;
    samples = &all;
    zem::randomDrawObserver = Observe;
    // Combat works on this global record and TakeSample reads its figures from there, so each
    // fight needs a fresh copy of the starting values.
    zem::BattleRecord = battle.record;
    platform::headless::SetKeyScript("SPACE");
    zem::RunCombat();
    zem::randomDrawObserver = nullptr;
    // The closing sample holds the final figures, giving a torpedo drawn last a successor to be
    // judged by. Its range of -1 to -1 matches neither a torpedo's draw nor a dogfight's.
    all.push_back(TakeSample(-1, -1));
    samples = nullptr;
    Shown shown = Analyse(all, battle.record);
    // The outcome is a feature too, so "time" or "left captured" can be asked for like the rest.
    shown.features.insert(summary.outcome);
    everything.insert(shown.features.begin(), shown.features.end());
    if (show) {
      std::cout << "battle " << number << ": " << summary.outcome << " after " << summary.steps
                << " steps; torpedo " << shown.torpedoHits << "/" << shown.torpedoMisses
                << " beam ship/fighter " << shown.beamShipHits << "/" << shown.beamFighterHits
                << " dogfights " << shown.dogfights << " strikes " << shown.strikes << " landings "
                << shown.landings << "; beam type " << summary.rightBeamType << "\n   ";
      for (const auto& f : shown.features) std::cout << " [" << f << "]";
      std::cout << "\n";
    }
    for (const auto& want : battle.shows) {
      EXPECT_TRUE(shown.features.count(want)) << "battle " << number << " no longer shows " << want;
    }
    if (!battle.ended.empty()) {
      EXPECT_EQ(summary.outcome, battle.ended) << "battle " << number;
    }
    const std::vector<std::string> row = {Winner(summary.outcome), summary.outcome,
                                          std::to_string(summary.steps)};
    // A battle without a row is compared with an empty list, so it fails with a message instead of
    // at() throwing.
    EXPECT_EQ(readme.count(number) ? readme.at(number) : std::vector<std::string>{}, row)
        << "README row of battle " << number << " (winner, how it ends, steps)";
    if (battle.steps != 0) {
      EXPECT_EQ(summary.steps, battle.steps) << "battle " << number;
    }
  }
  // Together the battles show everything the demo is for.
  for (const char* want : {"beam hits on ships",
                           "beams at fighters",
                           "torpedo hits",
                           "torpedo misses",
                           "fighter strikes",
                           "fighter landings",
                           "dogfights",
                           "planet",
                           "planet beam type falls",
                           "left captured",
                           "right captured",
                           "left destroyed",
                           "right destroyed",
                           "left destroyed, right destroyed",
                           "owner 2 past 100",
                           "owner 5 crew kill",
                           "time",
                           "player owns left",
                           "player owns right",
                           "player owns neither"}) {
    // Names count only as a whole: a battle ending "left destroyed, right destroyed" does not
    // stand in for "left destroyed".
    EXPECT_TRUE(everything.count(want)) << "no demo battle shows " << want;
  }
}

}  // namespace
}  // namespace zemkit

#endif
