#include "tests/support/fixtures.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "kit/battle_writer.h"
#include "kit/handoff_writer.h"
#include "kit/weapon_writer.h"

namespace zemtest {
namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "zem-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  previous_ = fs::current_path().string();
  fs::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
  fs::remove_all(path_, ignored);
}

std::string TempDir::File(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

void CopyTokstub(const std::string& dir) {
  const fs::path target = fs::path(dir) / "TOKSTUB";
  fs::copy_file(ZEM_TOKSTUB_PATH, target, fs::copy_options::overwrite_existing);
  fs::permissions(target, fs::perms::owner_all, fs::perm_options::add);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot read");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool FileExists(const std::string& path) {
  return fs::exists(path);
}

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
    const auto full = static_cast<uint16_t>((1u << width) - 1);
    const auto sides = static_cast<uint16_t>(1u | (1u << (width - 1)));
    for (int r = 2; r <= 13; ++r) glyphs[g][r] = (r == 2 || r == 13) ? full : sides;
  }
  return glyphs;
}

std::vector<std::optional<kit::Picture>> SamplePictures(int count) {
  std::vector<std::optional<kit::Picture>> pictures;
  for (int n = 1; n <= count; ++n) {
    kit::Picture p;
    p.width = 8 + 8 * (n % 5);
    p.height = 8 + 8 * (n % 4);
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        p.pixels.push_back(static_cast<uint8_t>(1 + (x / 4 + y / 4 + n) % 5));
      }
    }
    for (int a = 0; a < 5; ++a) {
      p.palette[a] = {static_cast<zem::i16>((n * 7 + a * 11) % 64),
                      static_cast<zem::i16>((n * 13 + a * 5) % 64),
                      static_cast<zem::i16>((n * 3 + a * 17) % 64)};
    }
    pictures.push_back(std::move(p));
  }
  return pictures;
}

void WriteFixtureSet(const std::string& dir, const FixtureSet& set) {
  std::string dataDir = dir;
  std::string prefix;
  if (!set.dataDir.empty()) {
    fs::create_directories(fs::path(dir) / set.dataDir);
    dataDir = (fs::path(dir) / set.dataDir).string();
    prefix = set.dataDir + "/";
  }
  kit::WritePathDat(dir, prefix);
  kit::WriteHandoff(dataDir, set.player, set.marker);
  const auto battles = set.battles.empty()
                           ? std::vector{ShipBattle(set.player), PlanetBattle(set.player)}
                           : set.battles;
  kit::WriteBattleFile(dataDir + "/ZEM" + std::to_string(set.player) + ".DAT", battles);
  kit::WriteBeamSpecs(dir + "/BEAMSPEC.DAT", SampleWeaponSpecs("Beam"));
  kit::WriteTorpedoSpecs(dir + "/TORPSPEC.DAT", SampleWeaponSpecs("Torpedo"));
  kit::WriteGlyphFont(dir + "/TECH.MOF", SampleGlyphs());
  kit::WritePictureArchive(dir + "/RESOURCE.PLN", SamplePictures(set.pictureCount));
  if (set.tokstub) CopyTokstub(dir);
}

}  // namespace zemtest
