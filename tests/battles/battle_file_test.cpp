/*
 * Checks the reading side of the battle file, from raw bytes to the global BattleRecord. The
 * decoder tests build a record byte by byte, so they do not depend on the kit's encoder; the file
 * tests write a file with that encoder and read it back through ReadBattleCount and
 * ReadBattleRecord. Those calls take their file from the globals DataPath and PlayerNumber, which
 * a test must therefore set before reading and not leave changed for the next one.
 */
#include "viewer/battles/battle_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "kit/battle_writer.h"
#include "kit/bytes.h"
#include "platform/platform.h"
#include "tests/support/fixtures.h"
#include "tests/support/screen_fixtures.h"
#include "viewer/core/bytes.h"
#include "viewer/core/fatal.h"
#include "viewer/startup/fresh_run.h"

namespace zem {
namespace {

using Field16 = i16 BattleRecordFields::*;

// Where each 16-bit field sits in the 100 bytes of a record.
struct FieldAt {
  // Counted from the start of the record, not of the file; the low byte is here and the high byte
  // at offset + 1.
  int offset;
  // A pointer to member, so one loop can both place the bytes and read the decoded field back as
  // r.*field.
  Field16 field;
};
// The offsets left out are the seed (0 to 3) and the two 20-byte names (12 to 31 and 54 to 73),
// which are tested by hand. With these 28 fields of two bytes that makes 4 + 40 + 56 = 100, the
// whole record. The shields stand at the end, apart from the other fields of their side.
const FieldAt kFields16[] = {
    {4, &BattleRecordFields::planetTemperature},
    {6, &BattleRecordFields::isPlanet},
    {8, &BattleRecordFields::leftMass},
    {10, &BattleRecordFields::rightMass},
    {32, &BattleRecordFields::leftDamage},
    {34, &BattleRecordFields::leftCrew},
    {36, &BattleRecordFields::leftId},
    {38, &BattleRecordFields::leftOwner},
    {40, &BattleRecordFields::leftPicture},
    {42, &BattleRecordFields::leftBeamType},
    {44, &BattleRecordFields::leftBeamCount},
    {46, &BattleRecordFields::leftBayCount},
    {48, &BattleRecordFields::leftTorpedoType},
    {50, &BattleRecordFields::leftAmmo},
    {52, &BattleRecordFields::leftLauncherCount},
    {74, &BattleRecordFields::rightDamage},
    {76, &BattleRecordFields::rightCrew},
    {78, &BattleRecordFields::rightId},
    {80, &BattleRecordFields::rightOwner},
    {82, &BattleRecordFields::rightPicture},
    {84, &BattleRecordFields::rightBeamType},
    {86, &BattleRecordFields::rightBeamCount},
    {88, &BattleRecordFields::rightBayCount},
    {90, &BattleRecordFields::rightTorpedoType},
    {92, &BattleRecordFields::rightAmmo},
    {94, &BattleRecordFields::rightLauncherCount},
    {96, &BattleRecordFields::leftShield},
    {98, &BattleRecordFields::rightShield},
};

TEST(DecodeBattleRecord, EveryFieldAtItsOffsetLittleEndianAndSigned) {
  uint8_t bytes[kBattleRecordSize] = {};
  // A different value in every field, high bytes included; odd ones negative.
  for (std::size_t i = 0; i < std::size(kFields16); ++i) {
    // For i = 0 this is 0x0141; for i = 1 it is -0x0242, stored as 0xBE at offset 6 and 0xFD at
    // offset 7. As no two fields share a value, a swapped offset or byte order shows up as a
    // mismatch.
    const int value = (i % 2 ? -1 : 1) * static_cast<int>(0x0101 * (i + 1) + 0x40);
    bytes[kFields16[i].offset] = static_cast<uint8_t>(value & 0xFF);
    bytes[kFields16[i].offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
  }
  const uint8_t seed[4] = {0x78, 0x56, 0x34, 0x92};  // 0x92345678: negative in 32 bits
  std::memcpy(bytes, seed, 4);
  for (int k = 0; k < 20; ++k) {
    bytes[12 + k] = static_cast<uint8_t>('a' + k);
    bytes[54 + k] = static_cast<uint8_t>(0xC0 + k);  // 8-bit characters kept as they are
  }

  const BattleRecordFields r = DecodeBattleRecord(bytes);

  EXPECT_EQ(r.seed, static_cast<i32>(0x92345678u));
  for (std::size_t i = 0; i < std::size(kFields16); ++i) {
    // Must stay the same formula as in the loop that filled the bytes.
    const int value = (i % 2 ? -1 : 1) * static_cast<int>(0x0101 * (i + 1) + 0x40);
    EXPECT_EQ(r.*kFields16[i].field, static_cast<i16>(value)) << "offset " << kFields16[i].offset;
  }
  for (int k = 0; k < 20; ++k) {
    EXPECT_EQ(r.leftName[k], 'a' + k);
    // Compared as a positive number from 0xC0 to 0xD3, so this also fails if the name's bytes are
    // held as signed characters.
    EXPECT_EQ(r.rightName[k], 0xC0 + k);
  }
}

TEST(DecodeBattleRecord, ExtremesOfTheSignedRange) {
  uint8_t bytes[kBattleRecordSize] = {};
  bytes[32] = 0x00, bytes[33] = 0x80;  // leftDamage -32768
  bytes[34] = 0xFF, bytes[35] = 0x7F;  // leftCrew 32767
  bytes[98] = 0xFF, bytes[99] = 0xFF;  // rightShield -1
  // The seed's low byte comes first: 0x7FFFFFFE, one below the largest 32-bit value.
  bytes[0] = 0xFE, bytes[1] = 0xFF, bytes[2] = 0xFF, bytes[3] = 0x7F;
  const BattleRecordFields r = DecodeBattleRecord(bytes);
  EXPECT_EQ(r.leftDamage, -32768);
  EXPECT_EQ(r.leftCrew, 32767);
  EXPECT_EQ(r.rightShield, -1);
  EXPECT_EQ(r.seed, 2147483646);
}

struct NameCase {
  std::string dataPath;
  i16 player;
  std::string name;
};

TEST(BattleFileName, PrefixPlusDecimalPlayerNumber) {
  // The prefix is joined as it stands, with no separator put in: "game/" brings its own slash and
  // "C:" gets none. Player numbers are neither padded nor checked, so -3 keeps its sign.
  const NameCase cases[] = {
      {"", 3, "ZEM3.DAT"},
      {"", 0, "ZEM0.DAT"},
      {"", -3, "ZEM-3.DAT"},
      {"", 11, "ZEM11.DAT"},
      {"game/", 10, "game/ZEM10.DAT"},
      {"C:", 7, "C:ZEM7.DAT"},
  };
  for (const auto& c : cases) {
    DataPath = c.dataPath;
    PlayerNumber = c.player;
    EXPECT_EQ(BattleFileName(), c.name);
  }
  // Both are globals that outlive the test, so they are put back.
  DataPath.clear();
  PlayerNumber = 0;
}

// Each test gets a new folder, made before SetUp runs. The player number set here and the name in
// WriteFile belong together: player 4 reads ZEM4.DAT.
class BattleFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartFreshRun({.stage = FreshRunStage::kState, .pacing = FreshRunPacing::kAsSet, .player = 4});
  }
  void WriteFile(const kit::Bytes& bytes) { kit::WriteFileBytes(dir_.File("ZEM4.DAT"), bytes); }

  zemtest::TempDir dir_;
};

TEST_F(BattleFileTest, RecordTwoStartsAtOffset102) {
  BattleRecordFields first = zemtest::ShipBattle(4);
  BattleRecordFields second = zemtest::PlanetBattle(4);
  second.seed = 118;
  second.rightShield = 0x1234;  // the record's last two bytes, offsets 200 and 201
  // Two bytes of count, then 100 per record: record k starts at 2 + (k - 1) * 100. The raw bytes
  // are checked first, so that an encoder and a reader sharing the same wrong offset could not
  // pass together.
  WriteFile(kit::EncodeBattleFile(2, {first, second}));
  const auto bytes = zemtest::ReadFileBytes(dir_.File("ZEM4.DAT"));
  ASSERT_EQ(bytes.size(), 202u);
  ASSERT_EQ(bytes[102], 118);
  ASSERT_EQ(bytes[200], 0x34);
  ASSERT_EQ(bytes[201], 0x12);

  EXPECT_EQ(ReadBattleCount(), 2);
  // Record 2 before record 1: a reader that just went on from its last position would fail.
  ReadBattleRecord(2);
  EXPECT_EQ(BattleRecord, second);
  ReadBattleRecord(1);
  EXPECT_EQ(BattleRecord, first);
}

TEST_F(BattleFileTest, RecordsPastTheEndReadAsZeros) {
  const BattleRecordFields a = zemtest::ShipBattle(4);
  WriteFile(kit::EncodeBattleFile(5, {a, a, a}));  // count says 5, three records follow
  EXPECT_EQ(ReadBattleCount(), 5);
  // Three records make 302 bytes, so record 4 starts exactly at the end of the file and record 300
  // far behind it. BattleRecord is filled before each read because leftovers would otherwise pass
  // for zeros.
  for (i16 k : {4, 5, 300}) {
    BattleRecord = a;
    ReadBattleRecord(k);
    EXPECT_EQ(BattleRecord, BattleRecordFields{}) << "record " << k;
  }
}

TEST_F(BattleFileTest, RecordCutShortKeepsWhatIsThereAndZerosTheRest) {
  BattleRecordFields a = zemtest::ShipBattle(4);
  kit::Bytes bytes = kit::EncodeBattleFile(1, {a});
  bytes.resize(2 + 40);  // ends inside the left name
  WriteFile(bytes);
  ReadBattleRecord(1);
  BattleRecordFields expected;
  expected.seed = a.seed;
  expected.planetTemperature = a.planetTemperature;
  expected.isPlanet = a.isPlanet;
  expected.leftMass = a.leftMass;
  expected.rightMass = a.rightMass;
  std::copy_n(a.leftName.begin(), 28, expected.leftName.begin());
  EXPECT_EQ(BattleRecord, expected);
}

// The count is read first, and that call may already create the file; the record is then read from
// a file with no bytes in it.
TEST_F(BattleFileTest, MissingFileIsCreatedEmptyAndReadsAsZeros) {
  BattleRecord = zemtest::ShipBattle(4);
  EXPECT_EQ(ReadBattleCount(), 0);
  ReadBattleRecord(1);
  EXPECT_EQ(BattleRecord, BattleRecordFields{});
  ASSERT_TRUE(zemtest::FileExists(dir_.File("ZEM4.DAT")));
  EXPECT_TRUE(zemtest::ReadFileBytes(dir_.File("ZEM4.DAT")).empty());
}

TEST_F(BattleFileTest, ReadsComeFromTheFileEveryTime) {
  // The replay changes the copy in memory; the next read restores the launcher's figures.
  const BattleRecordFields a = zemtest::ShipBattle(4);
  WriteFile(kit::EncodeBattleFile(1, {a}));
  ReadBattleRecord(1);
  BattleRecord.leftDamage = 99;
  BattleRecord.leftShield = 0;
  ReadBattleRecord(1);
  EXPECT_EQ(BattleRecord, a);
  // And a new file between reads is seen at once.
  const BattleRecordFields b = zemtest::PlanetBattle(4);
  WriteFile(kit::EncodeBattleFile(1, {b}));
  ReadBattleRecord(1);
  EXPECT_EQ(BattleRecord, b);
}

TEST_F(BattleFileTest, LargeRecordNumberPositionIsThirtyTwoBit) {
  // Record 400 starts at byte 39902, beyond the 16-bit range.
  std::vector<BattleRecordFields> records(400);
  // The other 399 records are blank, so a position that wrapped (39902 is -25634 in 16 signed
  // bits) could not yield this battle.
  records[399] = zemtest::PlanetBattle(4);
  WriteFile(kit::EncodeBattleFile(400, records));
  ReadBattleRecord(400);
  EXPECT_EQ(BattleRecord, records[399]);
}

TEST_F(BattleFileTest, FailuresEndInTheFatalErrorStop) {
  const BattleRecordFields a = zemtest::ShipBattle(4);
  // A good file is in place, so the first two cases fail because of the record number alone. A
  // missing folder differs from a missing file: the file is created, while the folder ends the
  // run.
  WriteFile(kit::EncodeBattleFile(1, {a}));
  struct Case {
    const char* what;
    std::function<void()> read;
    const char* message;
  };
  const Case cases[] = {
      {"record 0", [] { ReadBattleRecord(0); }, "Bad record number"},
      {"record -32768", [] { ReadBattleRecord(-32768); }, "Bad record number"},
      {"missing directory, count",
       [] {
         DataPath = "nowhere/";
         ReadBattleCount();
       },
       "Path not found"},
      {"missing directory, record",
       [] {
         DataPath = "nowhere/";
         ReadBattleRecord(1);
       },
       "Path not found"},
  };
  for (const auto& c : cases) {
    // Each case stops the run, so the next needs a fresh one, and DataPath has to be cleared
    // because a case may have pointed it at "nowhere/".
    platform::PlatformStartRun();
    DataPath.clear();
    const zemtest::RunEnd end = zemtest::RunUntilExit(c.read);
    EXPECT_TRUE(end.exited) << c.what;
    EXPECT_EQ(end.status, kFatalExitStatus) << c.what;
    EXPECT_EQ(end.fatalMessage, c.message) << c.what;
  }
}

}  // namespace
}  // namespace zem
