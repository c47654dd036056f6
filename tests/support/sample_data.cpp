/*
 * Builds battle records, weapon tables, glyphs and pictures in memory by fixed formulas, so the
 * same arguments give the same data on every call. Battle fields that a builder leaves alone keep
 * the defaults of the record type. Sizes, colours and strengths vary with the item's number, which
 * makes neighbouring items easy to tell apart.
 */
#include "tests/support/sample_data.h"

#include <string>
#include <utility>

#include "kit/battle_writer.h"

namespace zemtest {

zem::BattleRecordFields ShipBattle(int player) {
  zem::BattleRecordFields r;
  r.seed = 7;
  r.leftMass = 120;
  r.rightMass = 90;
  r.leftName = kit::NameField("Harrow");
  r.leftCrew = 240;
  r.leftId = 31;
  r.leftOwner = static_cast<zem::i16>(player);
  r.leftPicture = 10;
  r.leftBeamType = 4;
  r.leftBeamCount = 5;
  r.leftTorpedoType = 3;
  r.leftAmmo = 20;
  r.leftLauncherCount = 2;
  r.rightName = kit::NameField("Quillon");
  r.rightDamage = 10;
  r.rightCrew = 160;
  r.rightId = 77;
  // The opponent is the next player of 1..11, wrapping round: 3 gives 4 and 11 gives 1, so for
  // that range it is never the player itself.
  r.rightOwner = static_cast<zem::i16>(player % 11 + 1);
  r.rightPicture = 12;
  r.rightBeamType = 6;
  r.rightBeamCount = 3;
  r.rightBayCount = 4;
  r.rightTorpedoType = 1;
  r.rightAmmo = 12;
  r.leftShield = 100;
  r.rightShield = 85;
  return r;
}

zem::BattleRecordFields PlanetBattle(int player) {
  zem::BattleRecordFields r;
  r.seed = 58;
  r.planetTemperature = 50;
  r.isPlanet = 1;
  r.leftMass = 60;
  r.leftName = kit::NameField("Tessaly");
  r.leftCrew = 80;
  r.leftId = 12;
  r.leftOwner = static_cast<zem::i16>(player % 11 + 1);
  r.leftPicture = 14;
  r.leftBeamType = 2;
  r.leftBeamCount = 2;
  r.leftBayCount = 2;
  r.leftTorpedoType = 1;
  r.leftAmmo = 6;
  r.rightName = kit::NameField("Orrim Prime");
  r.rightCrew = 900;
  r.rightId = 200;
  r.rightOwner = static_cast<zem::i16>(player);
  r.rightBeamType = 8;
  r.rightBeamCount = 4;
  r.leftShield = 70;
  r.rightShield = 100;
  return r;
}

zem::BattleRecordFields SoundBattle() {
  zem::BattleRecordFields r;
  r.seed = 32;
  r.leftName = kit::NameField("Lancer");
  r.leftOwner = 1;
  r.leftPicture = 6;
  r.leftMass = 100;
  r.leftCrew = 200;
  r.leftBeamType = 3;
  r.leftBeamCount = 2;
  r.leftTorpedoType = 3;
  r.leftLauncherCount = 1;
  r.leftBayCount = 1;
  r.leftAmmo = 1;
  r.leftShield = 99;
  r.rightName = kit::NameField("Hulk");
  r.rightOwner = 3;
  r.rightPicture = 30;
  r.rightMass = 100;
  r.rightCrew = 30;
  r.rightShield = 0;
  return r;
}

// Crew kill and damage differ for every type, so swapped fields show: type 4 has 12 and 20.
std::vector<zem::WeaponSpec> SampleWeaponSpecs(std::string_view prefix) {
  std::vector<zem::WeaponSpec> specs;
  for (int type = 1; type <= 10; ++type) {
    zem::WeaponSpec spec;
    spec.name = kit::NameField(std::string(prefix) + " " + std::to_string(type));
    spec.crewKill = static_cast<zem::i16>(type * 3);
    spec.damage = static_cast<zem::i16>(type * 5);
    specs.push_back(spec);
  }
  return specs;
}

kit::GlyphRows SampleGlyphs() {
  kit::GlyphRows glyphs{};
  for (int g = 0; g < 96; ++g) {
    const int width = 3 + g % 6;
    // Width 4 gives full 1111 and sides 1001 in binary: closed top and bottom rows with only the
    // two edge columns between them.
    const auto full = static_cast<uint16_t>((1u << width) - 1);
    const auto sides = static_cast<uint16_t>(1u | (1u << (width - 1)));
    for (int r = 2; r <= 13; ++r) glyphs[g][r] = (r == 2 || r == 13) ? full : sides;
  }
  return glyphs;
}

std::vector<std::optional<kit::Picture>> SamplePictures(int count) {
  std::vector<std::optional<kit::Picture>> pictures;
  // The vector starts with picture 1, so picture n sits at index n - 1.
  for (int n = 1; n <= count; ++n) {
    kit::Picture p;
    // Picture 7 is 24 by 32, from 8 + 8 * 2 and 8 + 8 * 3. The pair of sizes repeats after 20
    // numbers.
    p.width = 8 + 8 * (n % 5);
    p.height = 8 + 8 * (n % 4);
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        // Blocks of 4 by 4 pixels form diagonal stripes that the number shifts. Picture 7 starts
        // with 1 + 7 % 5 = 3, and attribute 0 never occurs.
        p.pixels.push_back(static_cast<uint8_t>(1 + (x / 4 + y / 4 + n) % 5));
      }
    }
    for (int a = 0; a < 5; ++a) {
      // The remainder keeps each component in 0..63: picture 10 has 70 % 64 = 6 as the first
      // component of its first colour.
      p.palette[a] = {static_cast<zem::i16>((n * 7 + a * 11) % 64),
                      static_cast<zem::i16>((n * 13 + a * 5) % 64),
                      static_cast<zem::i16>((n * 3 + a * 17) % 64)};
    }
    pictures.push_back(std::move(p));
  }
  return pictures;
}

}  // namespace zemtest
