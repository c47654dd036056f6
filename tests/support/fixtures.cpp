/*
 * Builds throwaway game folders for tests and reads or hashes files. A TempDir makes a fresh
 * directory the process's current one until it is destroyed, so nested ones must end in reverse
 * order. WriteFixtureSet fills a given directory through the kit writers, which must find it
 * already there when no data directory is named.
 */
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
  // mkdtemp overwrites the six X's in place, so the pattern must be a writable buffer.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  previous_ = fs::current_path().string();
  fs::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Step out before deleting; the error codes keep the destructor from throwing.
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

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 14695981039346656037ull;
  // XOR comes before the multiply, as FNV-1a requires; empty input returns the starting value.
  for (const uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

bool FileExists(const std::string& path) {
  return fs::exists(path);
}

void WriteFixtureSet(const std::string& dir, const FixtureSet& set) {
  std::string dataDir = dir;
  std::string prefix;
  // With dataDir "data", battles go to dir/data and the prefix is "data/"; when empty, both stay
  // at dir with no prefix.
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
  // Specs, glyphs and pictures stay in dir itself, whatever dataDir says.
  kit::WriteBeamSpecs(dir + "/BEAMSPEC.DAT", SampleWeaponSpecs("Beam"));
  kit::WriteTorpedoSpecs(dir + "/TORPSPEC.DAT", SampleWeaponSpecs("Torpedo"));
  kit::WriteGlyphFont(dir + "/TECH.MOF", SampleGlyphs());
  kit::WritePictureArchive(dir + "/RESOURCE.PLN", SamplePictures(set.pictureCount));
  if (set.tokstub) CopyTokstub(dir);
}

}  // namespace zemtest
