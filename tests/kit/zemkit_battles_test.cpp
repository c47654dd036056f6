// Battle files from TOML, read back by the viewer's own decoder, and dumps that build the same
// bytes again.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "kit/battle_figures.h"
#include "kit/battle_writer.h"
#include "tools/zemkit/battle_seed.h"
#include "tools/zemkit/battles_dump.h"
#include "tools/zemkit/battles_toml.h"
#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/toml_support.h"
#include "viewer/battles/battle_file.h"
#include "viewer/core/battle_fields.h"

namespace zemkit {
namespace {

// Builds battle files in memory from TOML text and checks the bytes by decoding them again, by
// reading the message of a refusal, and by dumping and rebuilding them. Text passes through
// ParseTomlText and then BuildBattleFile under the name in.toml, so a refusal can be matched on
// file, line and battle. Battle supplies sound text that a test alters, and Record and Count read
// the result: two count bytes, then 100 bytes a battle. The unchecked flag lifts the range checks
// but not the limits of what the bytes can hold.
kit::Bytes Build(const std::string& text, bool unchecked = false) {
  return BuildBattleFile(ParseTomlText(text, "in.toml"), "in.toml", unchecked);
}

// The message of a refused build, or "" when it was accepted.
std::string Refusal(const std::string& text, bool unchecked = false) {
  // Only KitError counts as a refusal; an exception of another type escapes and fails the test
  // that called this.
  try {
    Build(text, unchecked);
  } catch (const KitError& e) {
    return e.what();
  }
  return "";
}

// Battles are numbered from 1 here, as in the messages. Nothing compares k with the file's length,
// so the file must already be known to hold that record.
zem::BattleRecordFields Record(const kit::Bytes& file, int k) {
  return zem::DecodeBattleRecord(file.data() + zem::BattleRecordOffset(k));
}

int Count(const kit::Bytes& file) {
  // The low byte comes first, and the cast makes the 16 bits signed: 0xFE 0xFF gives 65534, which
  // becomes -2. The file must hold at least two bytes.
  return static_cast<int16_t>(file[0] | (file[1] << 8));
}

// In the first battle each left field differs from its right counterpart, so a builder that
// swapped the sides would be caught. Several values sit at the edge of their range: the seed, a
// mass of 32767, a shield of 100 and of 0, and a right name that fills all 20 characters.
TEST(ZemkitBattles, EveryNamedFieldReachesTheViewersDecoder) {
  const kit::Bytes file = Build(R"(
[[battle]]
seed = 2147483646
planetTemperature = 67
isPlanet = 1
leftMass = 310
rightMass = 32767
leftName = "Vexar Lance"
leftDamage = 12
leftCrew = 480
leftId = -5
leftOwner = 5
leftPicture = 44
leftBeamType = 7
leftBeamCount = 10
leftBayCount = 20
leftTorpedoType = 10
leftAmmo = 60
leftLauncherCount = 9
rightName = "Ossuary of Twelve Su"
rightDamage = 3
rightCrew = 1000
rightId = 29
rightOwner = 11
rightPicture = 1
rightBeamType = 1
rightBeamCount = 2
rightBayCount = 1
rightTorpedoType = 3
rightAmmo = 4
rightLauncherCount = 1
leftShield = 100
rightShield = 0

[[battle]]
seed = 0
leftOwner = 1
leftPicture = 5
rightOwner = 2
rightPicture = 6
)");
  // The size is asserted before a record is decoded, because Record would otherwise read past the
  // end. The text gives no count, so the 2 comes from the number of [[battle]] tables.
  ASSERT_EQ(file.size(), 2u + 2 * 100u);
  EXPECT_EQ(Count(file), 2);

  // The expected record is put together without any TOML, so the comparison does not lean on the
  // code under test.
  const zem::BattleRecordFields want =
      kit::BattleRecordOf({.seed = 2147483646,
                           .planetTemperature = 67,
                           .isPlanet = 1,
                           .left = {.name = "Vexar Lance",
                                    .mass = 310,
                                    .damage = 12,
                                    .crew = 480,
                                    .id = -5,
                                    .owner = 5,
                                    .picture = 44,
                                    .beamType = 7,
                                    .beamCount = 10,
                                    .bayCount = 20,
                                    .torpedoType = 10,
                                    .ammo = 60,
                                    .launcherCount = 9,
                                    .shield = 100},
                           .right = {.name = "Ossuary of Twelve Su",
                                     .mass = 32767,
                                     .damage = 3,
                                     .crew = 1000,
                                     .id = 29,
                                     .owner = 11,
                                     .picture = 1,
                                     .beamType = 1,
                                     .beamCount = 2,
                                     .bayCount = 1,
                                     .torpedoType = 3,
                                     .ammo = 4,
                                     .launcherCount = 1,
                                     .shield = 0}});
  EXPECT_EQ(Record(file, 1), want);

  // Left out: 0, and names filled with blanks as the launcher fills them.
  const zem::BattleRecordFields sparse =
      kit::BattleRecordOf({.left = {.name = "", .owner = 1, .picture = 5},
                           .right = {.name = "", .owner = 2, .picture = 6}});
  // The second battle writes seed = 0 on purpose: a seed left out is derived from the other
  // fields, and would not match the plain record expected here.
  EXPECT_EQ(Record(file, 2), sparse);
}

TEST(ZemkitBattles, NamesAreBytesOneCharacterEach) {
  const kit::Bytes file = Build(R"(
[[battle]]
leftOwner = 1
leftPicture = 5
rightOwner = 2
rightPicture = 6
leftName = "Caf\u00e9 \"Q\" \\ \u0000\u00ff"
)");
  const zem::BattleRecordFields r = Record(file, 1);
  // The zero byte is added on its own because a string built from a literal stops at the first
  // one. The whole is 13 characters, which leaves positions 13 to 19 of the 20 for blanks.
  const std::string expected = std::string("Caf\xe9 \"Q\" \\ ") + '\0' + "\xff";
  EXPECT_EQ(std::string(r.leftName.begin(), r.leftName.begin() + expected.size()), expected);
  EXPECT_EQ(r.leftName[19], ' ');
  // In this ordinary literal the compiler itself puts in the character U+0100, while the raw
  // string above leaves its escapes for the TOML parser to read.
  EXPECT_NE(Refusal("[[battle]]\nleftName = \"\u0100\"\n"), "");  // above U+00FF
}

TEST(ZemkitBattles, ALeftOutSeedComesFromTheOtherFields) {
  const std::string base =
      "[[battle]]\nleftOwner = 1\nleftPicture = 5\nrightOwner = 2\nrightPicture = 6\n";
  const kit::Bytes a = Build(base);
  const kit::Bytes again = Build(base);
  const kit::Bytes b = Build(base + "leftCrew = 1\n");
  const zem::BattleRecordFields ra = Record(a, 1);
  EXPECT_EQ(ra.seed, Record(again, 1).seed);
  EXPECT_NE(ra.seed, Record(b, 1).seed);
  // DeriveSeed gets the finished record, seed included, and must return that very seed. The value
  // already in the seed field must therefore not change its result.
  EXPECT_EQ(ra.seed, DeriveSeed(ra));
  for (const auto& file : {a, b}) {
    // A derived seed must stay within the range that is accepted for a written one, otherwise a
    // dump that spells it out would be refused when built again.
    EXPECT_GE(Record(file, 1).seed, 0);
    EXPECT_LE(Record(file, 1).seed, 2147483646);
  }
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// A sound battle of seven lines under its header, with `changes` replacing or adding fields.
std::string Battle(const Fields& changes = {}) {
  // Values are TOML source, so a string carries its own quotes. No launchers are set, so no
  // torpedo type is needed. The vector keeps the order of the fields, on which the line numbers
  // expected in messages depend.
  Fields fields = {{"leftName", "\"Aster\""}, {"leftOwner", "1"},    {"leftPicture", "5"},
                   {"rightOwner", "2"},       {"rightPicture", "6"}, {"leftBeamCount", "2"},
                   {"leftBeamType", "3"}};
  for (const auto& change : changes) {
    // A changed field stays on its own line and a new one goes to the end. A key is never written
    // twice, which TOML would reject.
    auto it = std::find_if(fields.begin(), fields.end(),
                           [&](const auto& f) { return f.first == change.first; });
    if (it == fields.end()) {
      fields.push_back(change);
    } else {
      it->second = change.second;
    }
  }
  std::string text = "[[battle]]\n";
  for (const auto& [key, value] : fields) text += key + " = " + value + "\n";
  return text;
}

TEST(ZemkitBattles, OutOfRangeFieldsAreRefusedNamingBattleAndField) {
  struct Case {
    Fields change;
    std::string message;
  };
  // The base battle has two beams, so leftBeamType = 0 is wrong by itself, while the torpedo case
  // must first add a launcher before its type counts.
  const Case cases[] = {
      {{{"isPlanet", "2"}}, "isPlanet = 2 is outside 0..1"},
      {{{"leftMass", "-1"}}, "leftMass = -1 is below 0"},
      {{{"rightOwner", "12"}}, "rightOwner = 12 is outside 1..11"},
      {{{"leftOwner", "0"}}, "leftOwner = 0 is outside 1..11"},
      {{{"rightPicture", "0"}}, "rightPicture = 0 is below 1"},
      {{{"leftBeamCount", "11"}}, "leftBeamCount = 11 is outside 0..10"},
      {{{"rightLauncherCount", "-1"}}, "rightLauncherCount = -1 is outside 0..10"},
      {{{"leftBayCount", "21"}}, "leftBayCount = 21 is outside 0..20"},
      {{{"leftBeamType", "0"}}, "leftBeamType = 0 is outside 1..10 (the ship has beams)"},
      {{{"rightLauncherCount", "1"}, {"rightTorpedoType", "11"}},
       "rightTorpedoType = 11 is outside 1..10"},
      {{{"leftShield", "101"}}, "leftShield = 101 is outside 0..100"},
      {{{"rightShield", "-3"}}, "rightShield = -3 is outside 0..100"},
      {{{"seed", "2147483647"}}, "seed = 2147483647 is outside 0..2147483646"},
      {{{"seed", "-1"}}, "seed = -1 is outside 0..2147483646"},
      {{{"leftName", "\"123456789012345678901\""}}, "leftName is 21 characters long"},
  };
  for (const auto& c : cases) {
    // The broken record is the second battle, lines 10 to 19; the message points at the field.
    const std::string text = Battle() + "\n" + Battle(c.change);
    const std::string message = Refusal(text);
    EXPECT_TRUE(std::regex_search(message, std::regex("^in\\.toml:1[1-9]: battle 2")))
        << c.message << ": " << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(Refusal(text, true), "") << c.message;  // --unchecked writes it
  }
  // A type matters only while its count is above 0.
  EXPECT_EQ(Refusal(Battle({{"rightTorpedoType", "0"}, {"leftBayCount", "20"}})), "");
  // The message names the battle by its left ship when it has a name.
  EXPECT_NE(Refusal(Battle({{"leftShield", "101"}})).find("battle 1 (\"Aster\")"),
            std::string::npos);
  // A field left out says so.
  EXPECT_NE(Refusal("[[battle]]\nleftPicture = 5\nrightOwner = 2\nrightPicture = 6\n")
                .find("leftOwner = 0 is outside 1..11 (left out, so 0)"),
            std::string::npos);
}

TEST(ZemkitBattles, WhatNoFileCanHoldIsRefusedEvenUnchecked) {
  const Fields cases[] = {
      {{"leftCrew", "40000"}},     // past 16 bits
      {{"seed", "4294967296"}},    // past 32 bits
      {{"leftMas", "3"}},          // no such field
      {{"leftOwner", "\"one\""}},  // not a number
      {{"leftName", "7"}},         // not a string
  };
  for (const auto& change : cases) {
    // These messages give the battle by number alone, "battle 1: ", although the left ship has a
    // name; the range messages put that name in between.
    const std::string message = Refusal(Battle(change), true);
    EXPECT_NE(message.find("in.toml:"), std::string::npos) << change[0].first << ": " << message;
    EXPECT_NE(message.find("battle 1: "), std::string::npos) << message;
    EXPECT_NE(message.find(change[0].first), std::string::npos) << message;
  }
  EXPECT_NE(Refusal("count = \"x\"\n", true), "");
  EXPECT_NE(Refusal("colour = 3\n", true).find("unknown key 'colour'"), std::string::npos);
  EXPECT_NE(Refusal("[battle]\nleftOwner = 1\n", true).find("[[battle]]"), std::string::npos);
  // A syntax error must also arrive as a KitError with file and line, since Refusal catches
  // nothing else.
  EXPECT_NE(Refusal("[[battle]\n", true).find("in.toml:1:"), std::string::npos);
}

TEST(ZemkitBattles, MalformedFilesNeedUnchecked) {
  EXPECT_NE(Refusal("count = 3\n" + Battle()).find("count = 3 differs from the 1"),
            std::string::npos);
  EXPECT_NE(Refusal("trailing = \"00\"\n" + Battle()).find("--unchecked"), std::string::npos);
  // Unchecked, the count is written as given although one battle follows, and the hex digits
  // become raw bytes after the last record: 2 + 100 puts the first of them at index 102.
  const kit::Bytes file = Build("count = -2\ntrailing = \"a1b2c3\"\n" + Battle(), true);
  EXPECT_EQ(Count(file), -2);
  ASSERT_EQ(file.size(), 2u + 100u + 3u);
  EXPECT_EQ(file[102], 0xa1);
  EXPECT_EQ(file[104], 0xc3);
  EXPECT_NE(Refusal("truncated = \"0102\"\n", true),
            "");  // a count's two bytes are no longer truncated
  // A file cut inside its count has no count to state, so the two keys exclude each other.
  EXPECT_NE(Refusal("truncated = \"01\"\ncount = 1\n", true), "");
}

kit::Bytes Scrambled(std::size_t size, uint32_t seed) {
  kit::Bytes bytes(size);
  for (auto& b : bytes) {
    // Unsigned arithmetic wraps at 32 bits, so a given seed yields the same bytes on every run and
    // a failure can be repeated. The byte comes from bits 16 to 23, as the low bits of such a
    // generator repeat quickly.
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
  return bytes;
}

TEST(ZemkitBattles, ADumpBuildsTheSameBytesAgain) {
  kit::Bytes ordinary = Build(Battle() + "\n" + Battle({{"leftName", "\"Exactly twenty chars\""}}));
  // Written elsewhere: a count of 5 over 2 records and 37 bytes of a third; names holding zero
  // bytes, quotes, backslashes, blanks inside and 8-bit characters; every value out of range.
  kit::Bytes hostile = Scrambled(2 + 2 * 100 + 37, 99);
  hostile[0] = 5;
  hostile[1] = 0;
  // A quote, a backslash and a zero byte cannot stand as they are in a quoted TOML string, so the
  // dump has to escape them.
  hostile[12] = ' ';
  hostile[13] = '"';
  hostile[14] = '\\';
  hostile[15] = 0;
  hostile[31] = ' ';  // a name whose blanks at the end must come back
  kit::Bytes blankNames = Build(Battle({{"rightName", "\"   \""}, {"leftName", "\" a  \""}}));
  // The short files are edge cases of their own: a count with no records, a single byte that is
  // only half a count, and no bytes at all. The last one holds three whole records under a
  // scrambled count.
  const kit::Bytes files[] = {ordinary,        hostile, blankNames,           Scrambled(2, 5),
                              Scrambled(1, 6), {},      Scrambled(2 + 300, 7)};
  for (const auto& file : files) {
    const std::string dump = DumpBattleFile(file, "f.dat");
    kit::Bytes again;
    try {
      // The rebuild is unchecked because most of these files break the range or count rules; what
      // matters is that no byte is lost.
      again = BuildBattleFile(ParseTomlText(dump, "dump.toml"), "dump.toml", true);
    } catch (const KitError& e) {
      // A dump that does not build is reported with its text, and the loop goes on to the other
      // files.
      ADD_FAILURE() << e.what() << "\n" << dump;
      continue;
    }
    EXPECT_EQ(again, file) << dump;
  }
  // A sound file's dump builds without --unchecked.
  EXPECT_EQ(BuildBattleFile(ParseTomlText(DumpBattleFile(ordinary, "o"), "o"), "o", false),
            ordinary);
}

}  // namespace
}  // namespace zemkit
