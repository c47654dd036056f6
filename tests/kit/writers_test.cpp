// The kit's writers read back by the viewer's own readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/battle_figures.h"
#include "kit/battle_writer.h"
#include "kit/handoff_writer.h"
#include "kit/weapon_writer.h"
#include "platform/platform.h"
#include "tests/support/fixtures.h"
#include "viewer/battles/battle_file.h"
#include "viewer/combat/weapon_specs.h"
#include "viewer/startup/fresh_run.h"
#include "viewer/startup/startup.h"

namespace zem {
namespace {

// A record whose every field differs from its neighbours, at the edges of the 16-bit range.
BattleRecordFields Extremes() {
  BattleRecordFields r;
  // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit an int,
  // so it cannot be negated directly.
  r.seed = -2147483647 - 1;
  r.planetTemperature = -32768;
  r.isPlanet = 32767;
  r.leftMass = -1;
  // 256 has a zero low byte and a one above it, so bytes swapped on the way would come back as 1.
  r.rightMass = 256;
  for (int k = 0; k < 20; ++k) {
    r.leftName[k] = static_cast<uint8_t>(0x80 + k);  // 8-bit characters, no terminator
    // A zero byte comes first and 'B' to 'T' follow, so code that stops at a zero would lose the
    // other nineteen bytes.
    r.rightName[k] = static_cast<uint8_t>(k == 0 ? 0 : 'A' + k);
  }
  i16 v = 1;
  for (i16* field : {&r.leftDamage,         &r.leftCrew,          &r.leftId,
                     &r.leftOwner,          &r.leftPicture,       &r.leftBeamType,
                     &r.leftBeamCount,      &r.leftBayCount,      &r.leftTorpedoType,
                     &r.leftAmmo,           &r.leftLauncherCount, &r.rightDamage,
                     &r.rightCrew,          &r.rightId,           &r.rightOwner,
                     &r.rightPicture,       &r.rightBeamType,     &r.rightBeamCount,
                     &r.rightBayCount,      &r.rightTorpedoType,  &r.rightAmmo,
                     &r.rightLauncherCount, &r.leftShield,        &r.rightShield}) {
    // The product is worked out in int and then cut to 16 bits: 4, -5, 22, -59 and so on, until
    // -44285 wraps to 21251. A value equal to the one before it would need 4v = 7 modulo 65536,
    // which no whole number satisfies, so two fields next to each other in this list cannot be
    // swapped unnoticed.
    v = static_cast<i16>(v * -3 + 7);
    *field = v;
  }
  return r;
}

class KitRoundTrip : public ::testing::Test {
 protected:
  // This runs before each test body, so a test sets PlayerNumber after the fresh start, not before
  // it.
  void SetUp() override {
    StartFreshRun({.stage = FreshRunStage::kState, .pacing = FreshRunPacing::kAsSet});
  }
  zemtest::TempDir dir_;
};

TEST_F(KitRoundTrip, BattleFileReadsBackFieldForField) {
  const std::vector<BattleRecordFields> records = {
      zemtest::ShipBattle(6), Extremes(), zemtest::PlanetBattle(6), {}};
  // The readers below take no file name: the player number selects the file, 6 for ZEM6.DAT, so it
  // must be set before the first read.
  PlayerNumber = 6;
  kit::WriteBattleFile(dir_.File("ZEM6.DAT"), records);
  // Four records make 2 + 4 * 100 = 402 bytes. The size is checked by itself because reading the
  // records back would not show stray bytes at the end.
  EXPECT_EQ(std::filesystem::file_size(dir_.File("ZEM6.DAT")), 2u + 100u * records.size());
  EXPECT_EQ(ReadBattleCount(), 4);
  // Records are numbered from 1, the vector from 0. Each read replaces the global BattleRecord, so
  // it is compared before the next one.
  for (i16 k = 1; k <= 4; ++k) {
    ReadBattleRecord(k);
    EXPECT_EQ(BattleRecord, records[k - 1]) << "record " << k;
  }
}

TEST_F(KitRoundTrip, CountIsWrittenAsGiven) {
  PlayerNumber = 1;
  // The count is passed apart from the records, so -2 can stand before a single record, and record
  // 1 must still be readable under it.
  kit::WriteFileBytes(dir_.File("ZEM1.DAT"), kit::EncodeBattleFile(-2, {Extremes()}));
  EXPECT_EQ(ReadBattleCount(), -2);
  ReadBattleRecord(1);
  EXPECT_EQ(BattleRecord, Extremes());
}

TEST(NameField, FilledWithBlanksAndCutAtTwenty) {
  const Name20 shortName = kit::NameField("Vex");
  EXPECT_EQ(std::string(shortName.begin(), shortName.end()), "Vex                 ");
  const Name20 longName = kit::NameField("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(std::string(longName.begin(), longName.end()), "ABCDEFGHIJKLMNOPQRST");
}

// A battle written side by side: a name left out stays zero bytes, a name given is filled with
// blanks, and each side's figures land in that side's fields.
TEST(BattleRecordOf, SidesLandInTheirOwnFields) {
  const BattleRecordFields r = kit::BattleRecordOf({.seed = -9,
                                                    .isPlanet = 1,
                                                    .left = {.name = "Ab", .crew = 5, .shield = 7},
                                                    .right = {.mass = 3, .launcherCount = 4}});
  BattleRecordFields want;
  want.seed = -9;
  want.isPlanet = 1;
  want.leftName = kit::NameField("Ab");
  want.leftCrew = 5;
  want.leftShield = 7;
  want.rightMass = 3;
  want.rightLauncherCount = 4;
  EXPECT_EQ(r, want);
  EXPECT_EQ(r.rightName, Name20{});
  // Named adds the name, owner and picture to figures already filled in, and the crew of 2 must
  // survive that.
  const kit::SideFigures named = kit::Named({.crew = 2}, "Cd", 4, 6);
  EXPECT_EQ(kit::BattleRecordOf({.right = named}).rightName, kit::NameField("Cd"));
  EXPECT_EQ(named.crew, 2);
  EXPECT_EQ(named.owner, 4);
  EXPECT_EQ(named.picture, 6);
}

TEST_F(KitRoundTrip, HandoffFileIsAcceptedByTheStartUp) {
  for (int player : {1, 11, 0, -7}) {
    zemtest::TempDir run;
    zemtest::WriteFixtureSet(run.path());
    // The directory has to exist before the handoff is written into it, and path and handoff must
    // both be in place when StartUp runs.
    std::filesystem::create_directory(run.File("d"));
    kit::WritePathDat(run.path(), "d/");
    kit::WriteHandoff(run.File("d"), player);
    platform::PlatformStartRun();
    StartUp();
    EXPECT_EQ(DataPath, "d/");
    EXPECT_EQ(PlayerNumber, player);
    EXPECT_EQ(launchMarker, kLaunchMarker);
    EXPECT_TRUE(platform::ScreenModeSelected());
  }
}

TEST_F(KitRoundTrip, WeaponTablesReadBackByType) {
  const auto beams = zemtest::SampleWeaponSpecs("Beam");
  const auto torpedoes = zemtest::SampleWeaponSpecs("Torpedo");
  kit::WriteBeamSpecs(dir_.File("BEAMSPEC.DAT"), beams);
  kit::WriteTorpedoSpecs(dir_.File("TORPSPEC.DAT"), torpedoes);
  // Types count from 1, so type 10 is element 9 and the samples need at least ten entries. The
  // jumps from 2 to 7 and from 7 to 10 would catch a reader that merely steps to the next entry.
  for (i16 type : {1, 2, 7, 10}) {
    ReadBeamSpec(type);
    EXPECT_EQ(currentBeamSpec.name, beams[type - 1].name);
    EXPECT_EQ(currentBeamSpec.crewKill, beams[type - 1].crewKill);
    EXPECT_EQ(currentBeamSpec.damage, beams[type - 1].damage);
    ReadTorpedoSpec(type);
    EXPECT_EQ(currentTorpedoSpec.name, torpedoes[type - 1].name);
    EXPECT_EQ(currentTorpedoSpec.crewKill, torpedoes[type - 1].crewKill);
    EXPECT_EQ(currentTorpedoSpec.damage, torpedoes[type - 1].damage);
  }
}

}  // namespace
}  // namespace zem
