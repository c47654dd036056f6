/*
 * Builds the sample battles, weapon tables, glyphs and pictures from literals and small formulas.
 * No clock, file or random source is read here, so the same arguments ask for the same data each
 * time. The four battle functions pass the named fields of both sides to kit::BattleRecordOf, and
 * a field that is not named keeps the default of its kit struct. The weapon, glyph and picture
 * functions loop over a number and derive each value from it, so neighbouring entries differ and a
 * mix-up shows. The functions share no state and can be called in any order.
 */
#include "tests/support/sample_data.h"

#include <string>
#include <utility>

#include "kit/battle_figures.h"
#include "kit/battle_writer.h"

namespace zemtest {

// The left side names launchers but no bays and the right side bays but no launchers, so one
// record covers both kinds of armament. C++ requires designated fields in the order of their
// declaration, so a field added to a side has to go in at its place.
zem::BattleRecordFields ShipBattle(int player) {
  const auto own = static_cast<zem::i16>(player);
  // The next player of 1..11, wrapping at the end: 3 gives 4 and 11 gives 1. For a player in that
  // range the result is never the player itself.
  const auto other = static_cast<zem::i16>(player % 11 + 1);
  return kit::BattleRecordOf({.seed = 7,
                              .left = {.name = "Harrow",
                                       .mass = 120,
                                       .crew = 240,
                                       .id = 31,
                                       .owner = own,
                                       .picture = 10,
                                       .beamType = 4,
                                       .beamCount = 5,
                                       .torpedoType = 3,
                                       .ammo = 20,
                                       .launcherCount = 2,
                                       .shield = 100},
                              .right = {.name = "Quillon",
                                        .mass = 90,
                                        .damage = 10,
                                        .crew = 160,
                                        .id = 77,
                                        .owner = other,
                                        .picture = 12,
                                        .beamType = 6,
                                        .beamCount = 3,
                                        .bayCount = 4,
                                        .torpedoType = 1,
                                        .ammo = 12,
                                        .shield = 85}});
}

// Here the player owns the right side, the planet, and the next player attacks from the left, the
// reverse of ShipBattle. isPlanet marks the record as a planet battle; a copy of this record
// without it would be a ship battle with planet figures.
zem::BattleRecordFields PlanetBattle(int player) {
  const auto own = static_cast<zem::i16>(player);
  const auto other = static_cast<zem::i16>(player % 11 + 1);
  return kit::BattleRecordOf({.seed = 58,
                              .planetTemperature = 50,
                              .isPlanet = 1,
                              .left = {.name = "Tessaly",
                                       .mass = 60,
                                       .crew = 80,
                                       .id = 12,
                                       .owner = other,
                                       .picture = 14,
                                       .beamType = 2,
                                       .beamCount = 2,
                                       .bayCount = 2,
                                       .torpedoType = 1,
                                       .ammo = 6,
                                       .shield = 70},
                              .right = {.name = "Orrim Prime",
                                        .crew = 900,
                                        .id = 200,
                                        .owner = own,
                                        .beamType = 8,
                                        .beamCount = 4,
                                        .shield = 100}});
}

// Both owners are fixed, so this one takes no player. The right side names neither weapons nor a
// shield. The course of the battle follows from the seed and the figures together, so changing one
// number can change which sounds occur and when.
zem::BattleRecordFields SoundBattle() {
  return kit::BattleRecordOf(
      {.seed = 32,
       .left = {.name = "Lancer",
                .mass = 100,
                .crew = 200,
                .owner = 1,
                .picture = 6,
                .beamType = 3,
                .beamCount = 2,
                .bayCount = 1,
                .torpedoType = 3,
                .ammo = 1,
                .launcherCount = 1,
                .shield = 99},
       .right = {.name = "Hulk", .mass = 100, .crew = 30, .owner = 3, .picture = 30}});
}

// Only the left owner follows the argument. The right one is fixed at 2, so passing 2 gives both
// ships the same owner.
zem::BattleRecordFields CarrierBattle(int player) {
  return kit::BattleRecordOf({.seed = 1234567,
                              .left = {.name = "Bastion of the Long",
                                       .mass = 300,
                                       .crew = 1200,
                                       .owner = static_cast<zem::i16>(player),
                                       .picture = 20,
                                       .beamType = 10,
                                       .beamCount = 10,
                                       .bayCount = 20,
                                       .torpedoType = 10,
                                       .ammo = 60,
                                       .launcherCount = 10,
                                       .shield = 100},
                              .right = {.name = "Hollow Crown",
                                        .mass = 280,
                                        .crew = 1100,
                                        .owner = 2,
                                        .picture = 30,
                                        .beamType = 9,
                                        .beamCount = 10,
                                        .bayCount = 20,
                                        .torpedoType = 9,
                                        .ammo = 60,
                                        .launcherCount = 10,
                                        .shield = 100}});
}

// Type t is stored at index t - 1. Type 4, for example, is at index 3 with crewKill 12 and damage
// 20.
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
  // The braces zero every row, so rows 0, 1 and those after 13 stay blank.
  kit::GlyphRows glyphs{};
  for (int g = 0; g < 96; ++g) {
    // Widths cycle through 3 to 8 with the glyph number: glyph 7 is 3 + 1 = 4 columns wide.
    const int width = 3 + g % 6;
    // Sets the lowest `width` bits: for width 4 this is 0b1111, and `sides` below keeps only the
    // outer two, 0b1001.
    const auto full = static_cast<uint16_t>((1u << width) - 1);
    const auto sides = static_cast<uint16_t>(1u | (1u << (width - 1)));
    // Rows count from 0 here. The first and last get the full line and those between only the
    // edges, which makes a hollow box.
    for (int r = 2; r <= 13; ++r) glyphs[g][r] = (r == 2 || r == 13) ? full : sides;
  }
  return glyphs;
}

// Picture n lands at index n - 1 and no entry is left empty. A count below 1 gives an empty
// vector.
std::vector<std::optional<kit::Picture>> SamplePictures(int count) {
  std::vector<std::optional<kit::Picture>> pictures;
  for (int n = 1; n <= count; ++n) {
    kit::Picture p;
    // Both sizes are multiples of 8, and the pair repeats after 20 pictures. Picture 7 is 24 wide
    // and 32 high.
    p.width = 8 + 8 * (n % 5);
    p.height = 8 + 8 * (n % 4);
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        // Blocks of 4 by 4 pixels form diagonal bands, shifted by n from one picture to the next.
        // The added 1 keeps attribute 0 out: x = 9, y = 4, n = 3 gives 1 + (2 + 1 + 3) % 5 = 2.
        // Pixels are appended row by row, so (x, y) is at y * width + x.
        p.pixels.push_back(static_cast<uint8_t>(1 + (x / 4 + y / 4 + n) % 5));
      }
    }
    // Entry a colours attribute a + 1. The remainder keeps each component within 0..63; n = 10 and
    // a = 2 give 28, 12 and 0.
    for (int a = 0; a < 5; ++a) {
      p.palette[a] = {static_cast<zem::i16>((n * 7 + a * 11) % 64),
                      static_cast<zem::i16>((n * 13 + a * 5) % 64),
                      static_cast<zem::i16>((n * 3 + a * 17) % 64)};
    }
    pictures.push_back(std::move(p));
  }
  return pictures;
}

}  // namespace zemtest
