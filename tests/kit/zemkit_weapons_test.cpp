// Weapon tables from TOML, read back by the viewer's readers.
#include <gtest/gtest.h>

#include <string>

#include "kit/weapon_writer.h"
#include "tests/support/screen_fixtures.h"
#include "tools/zemkit/file_bytes.h"
#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/toml_support.h"
#include "tools/zemkit/weapons_toml.h"
#include "viewer/combat/weapon_specs.h"

namespace zemkit {
namespace {

// `count` tables of `kind`, type k named "<Kind> k" with crewKill 3k and damage 100 - k.
std::string Tables(const std::string& kind, int count, const std::string& extra = "") {
  std::string text;
  for (int k = 1; k <= count; ++k) {
    text += "[[" + kind + "]]\nname = \"" + kind + " " + std::to_string(k) +
            "\"\ncrewKill = " + std::to_string(3 * k) + "\ndamage = " + std::to_string(100 - k) +
            "\n" + (k == count ? extra : "");
  }
  return text;
}

// The text is parsed straight from memory; "w.toml" only serves as the name that messages show.
WeaponTables Read(const std::string& text, bool unchecked = false) {
  return ReadWeaponTables(ParseTomlText(text, "w.toml"), "w.toml", unchecked);
}

// An empty result means that the tables were accepted.
std::string Refusal(const std::string& text, bool unchecked = false) {
  try {
    Read(text, unchecked);
  } catch (const KitError& e) {
    return e.what();
  }
  return "";
}

// Keeps all 20 characters, trailing spaces included, so that the padding is compared too.
std::string Name(const zem::Name20& name) {
  return std::string(name.begin(), name.end());
}

TEST(ZemkitWeapons, EveryTypeReachesTheViewersReaders) {
  const WeaponTables tables = Read(Tables("beam", 10) + Tables("torpedo", 10));
  zemtest::ScratchRun run;
  WriteBytes(run.Path("BEAMSPEC.DAT"), kit::EncodeBeamSpecs(tables.beams));
  WriteBytes(run.Path("TORPSPEC.DAT"), kit::EncodeTorpedoSpecs(tables.torpedoes));
  // Ten records each: 36 bytes for a beam and 38 for a torpedo.
  EXPECT_EQ(ReadFileBytes(run.Path("BEAMSPEC.DAT")).size(), 360u);
  EXPECT_EQ(ReadFileBytes(run.Path("TORPSPEC.DAT")).size(), 380u);
  for (int k = 1; k <= 10; ++k) {
    // The readers count types from 1 and leave the result in the globals currentBeamSpec and
    // currentTorpedoSpec, so each type must be checked before the next one is read.
    zem::ReadBeamSpec(static_cast<zem::i16>(k));
    zem::ReadTorpedoSpec(static_cast<zem::i16>(k));
    const std::string number = std::to_string(k);
    // The expected name is filled up with spaces and cut at 20 characters.
    EXPECT_EQ(Name(zem::currentBeamSpec.name),
              ("beam " + number + "                    ").substr(0, 20));
    // crewKill runs from 3 to 30 and damage from 90 to 99, so swapped fields or a neighbouring
    // record cannot pass.
    EXPECT_EQ(zem::currentBeamSpec.crewKill, 3 * k);
    EXPECT_EQ(zem::currentBeamSpec.damage, 100 - k);
    EXPECT_EQ(Name(zem::currentTorpedoSpec.name),
              ("torpedo " + number + "                    ").substr(0, 20));
    EXPECT_EQ(zem::currentTorpedoSpec.crewKill, 3 * k);
    EXPECT_EQ(zem::currentTorpedoSpec.damage, 100 - k);
  }
}

TEST(ZemkitWeapons, TablesThatBreakTheFilesAreRefused) {
  const std::string torpedoes = Tables("torpedo", 10);
  struct Case {
    std::string text;
    std::string message;
    bool uncheckedAccepts;
  };
  // Each replace edits a fresh copy at a position found in an identical second copy, and the count
  // is the length of the text searched for. "damage = 99" occurs only in type 1. The newline after
  // "crewKill = 3" keeps the 30 of type 10 from matching.
  const Case cases[] = {
      {Tables("beam", 9) + torpedoes, "9 beam tables; the file holds types 1 to 10", true},
      {Tables("beam", 11) + torpedoes, "11 beam tables", true},
      {Tables("beam", 10), "no [[torpedo]] tables", true},
      {Tables("beam", 10).replace(Tables("beam", 10).find("damage = 99"), 11, "damage = -4") +
           torpedoes,
       "w.toml:4: beam 1: damage = -4 is below 0", true},
      {Tables("beam", 10).replace(Tables("beam", 10).find("beam 3"), 6, "An overlong beam name") +
           torpedoes,
       "beam 3: name is 21 characters long", false},
      {Tables("beam", 10)
               .replace(Tables("beam", 10).find("crewKill = 3\n"), 13, "crewKill = 70000\n") +
           torpedoes,
       "beam 1: crewKill = 70000 does not fit 16 bits", false},
      {Tables("beam", 10, "range = 5\n") + torpedoes, "beam 10: unknown field 'range'", false},
      {Tables("beam", 10) + torpedoes + "[mines]\n", "unknown key 'mines'", false},
  };
  for (const auto& c : cases) {
    const std::string message = Refusal(c.text);
    EXPECT_NE(message, "") << c.message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    // The same text is read again unchecked. That waives the number of tables and the lower bound
    // of a value, but not what the format cannot hold, such as 21 characters or 70000 in 16 bits,
    // nor unknown keys.
    EXPECT_EQ(Refusal(c.text, true) == "", c.uncheckedAccepts) << c.message;
  }
}

}  // namespace
}  // namespace zemkit
