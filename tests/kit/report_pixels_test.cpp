// The battle report keeps no pixels unless asked: its summaries and its traces of every draw must
// come out byte for byte the same as when the screen keeps its pixels, on generated battles, on
// the demo and on hostile files (including one that ends in a fatal error).
#include <gtest/gtest.h>

#ifdef ZEMKIT_HAVE_REPORT

#include <sstream>
#include <string>
#include <vector>

#include "kit/battle_generator.h"
#include "kit/battle_writer.h"
#include "kit/bytes.h"
#include "kit/weapon_writer.h"
#include "platform/platform.h"
#include "tests/support/fixtures.h"
#include "tools/report/report_lib.h"
#include "tools/zemkit/battles_toml.h"
#include "tools/zemkit/toml_support.h"
#include "tools/zemkit/weapons_toml.h"
#include "viewer/battles/battle_file.h"

namespace {

std::vector<zem::BattleRecordFields> Generated(kit::BattleMix mix, uint32_t seed, int count = 1) {
  kit::BattleGeneratorOptions options;
  options.mix = mix;
  options.seed = seed;
  options.count = count;
  return kit::GenerateBattles(options);
}

struct Output {
  int status = 0;
  std::string out;
  std::string err;
};

Output Report(const std::string& file, bool pixels, bool trace = true) {
  report::ReportOptions options;
  options.file = file;
  options.trace = trace;
  options.pixels = pixels;
  std::ostringstream out;
  std::ostringstream err;
  const int status = report::RunReport(options, out, err);
  return {status, out.str(), err.str()};
}

// The summary lines of a report's output (a traced one also holds a line per draw).
std::string Summaries(const std::string& out) {
  std::istringstream in(out);
  std::string kept;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("{\"battle\":", 0) == 0) kept += line + "\n";
  }
  return kept;
}

// With a trace and without one: the report takes other paths when nobody watches the draws.
void ExpectSameWithAndWithoutPixels(const std::string& file, int battles) {
  const Output without = Report(file, false);
  EXPECT_TRUE(platform::PixelsKept()) << "the report puts the setting back";
  const Output with = Report(file, true);
  EXPECT_EQ(without.status, with.status) << file;
  EXPECT_EQ(without.err, with.err) << file;
  EXPECT_TRUE(without.out == with.out) << file << ": the traced outputs differ";
  EXPECT_NE(without.out.find("\"draw\":"), std::string::npos) << file << ": no trace";

  const Output plainWithout = Report(file, false, false);
  const Output plainWith = Report(file, true, false);
  EXPECT_EQ(plainWithout.status, with.status) << file;
  EXPECT_EQ(plainWithout.out, plainWith.out) << file;
  EXPECT_EQ(plainWithout.out, Summaries(with.out)) << file;
  std::size_t summaries = 0;
  for (std::size_t at = plainWithout.out.find("\"battle\":"); at != std::string::npos;
       at = plainWithout.out.find("\"battle\":", at + 1)) {
    ++summaries;
  }
  EXPECT_EQ(summaries, static_cast<std::size_t>(battles)) << file;
}

class ReportPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    zemtest::FixtureSet set;
    set.player = 1;
    set.tokstub = false;
    zemtest::WriteFixtureSet(dir.path(), set);
  }
  zemtest::TempDir dir;
};

TEST_F(ReportPixels, GeneratedBattlesReportTheSame) {
  std::vector<zem::BattleRecordFields> battles = Generated(kit::BattleMix::kBenchHeavy, 7, 3);
  for (const auto& b : Generated(kit::BattleMix::kBenchRealistic, 7, 25)) battles.push_back(b);
  kit::WriteBattleFile("generated.dat", battles);
  ExpectSameWithAndWithoutPixels("generated.dat", static_cast<int>(battles.size()));
}

TEST_F(ReportPixels, TheDemoReportsTheSame) {
  const std::string source = ZEM_SOURCE_DIR;
  const kit::Bytes file = zemkit::BuildBattleFile(
      zemkit::ReadTomlFile(source + "/demo/battles.toml"), "battles.toml", false);
  kit::WriteFileBytes("demo.dat", file);
  const zemkit::WeaponTables weapons = zemkit::ReadWeaponTables(
      zemkit::ReadTomlFile(source + "/demo/weapons.toml"), "weapons.toml", false);
  kit::WriteBeamSpecs("BEAMSPEC.DAT", weapons.beams);
  kit::WriteTorpedoSpecs("TORPSPEC.DAT", weapons.torpedoes);
  ExpectSameWithAndWithoutPixels("demo.dat", 12);
}

// Records of random bytes, records at the edges of every field, and a last one whose picture
// cannot be shown, which stops the report with a fatal error.
TEST_F(ReportPixels, HostileFilesReportTheSame) {
  uint32_t state = 12345;
  const auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  std::vector<zem::BattleRecordFields> battles;
  for (int k = 0; k < 8; ++k) {
    uint8_t bytes[zem::kBattleRecordSize];
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(next());
    zem::BattleRecordFields r = zem::DecodeBattleRecord(bytes);
    // Pictures the sample archive holds, so that the random figures are played out.
    r.leftPicture = static_cast<zem::i16>(1 + next() % 150);
    r.rightPicture = static_cast<zem::i16>(1 + next() % 150);
    r.isPlanet = static_cast<zem::i16>(next() % 3);
    battles.push_back(r);
  }
  for (const auto edge : {zem::i16{-32768}, zem::i16{-1}, zem::i16{11}, zem::i16{32767}}) {
    zem::BattleRecordFields r =
        Generated(kit::BattleMix::kBenchHeavy, static_cast<uint32_t>(edge + 40000))[0];
    r.leftBeamCount = r.rightLauncherCount = r.leftBayCount = edge;
    r.rightBeamType = r.leftTorpedoType = edge;
    r.leftMass = edge == -1 ? edge : r.leftMass;
    r.seed = edge;
    battles.push_back(r);
  }
  zem::BattleRecordFields broken = Generated(kit::BattleMix::kBenchRealistic, 3)[0];
  broken.leftPicture = 0;
  battles.push_back(broken);
  // The count claims more battles than the file holds: the report stops at the fatal error.
  kit::Bytes file = kit::EncodeBattleFile(40, battles);
  kit::WriteFileBytes("hostile.dat", file);
  ExpectSameWithAndWithoutPixels("hostile.dat", static_cast<int>(battles.size()));
  EXPECT_EQ(Report("hostile.dat", false).status, 1);
}

TEST(ReportPixelsOption, PixelsAreKeptOnlyWhenAsked) {
  report::ReportOptions options;
  std::string error;
  ASSERT_TRUE(report::ParseReportArguments({"file.dat"}, options, error)) << error;
  EXPECT_FALSE(options.pixels);
  report::ReportOptions withPixels;
  ASSERT_TRUE(report::ParseReportArguments({"--pixels", "file.dat"}, withPixels, error)) << error;
  EXPECT_TRUE(withPixels.pixels);
}

}  // namespace

#endif
