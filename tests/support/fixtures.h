// Test helpers shared by every area: a scratch directory that is the current directory while it
// lives, the built companion, and a small set of data files made with the kit writers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/sample_data.h"
#include "viewer/core/state.h"
#include "viewer/startup/launch_marker.h"

namespace zemtest {

// A fresh directory under the system's temporary directory. It is the current directory while
// the object lives (the viewer reads its files from there); afterwards the previous current
// directory is restored and the tree is removed.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string File(std::string_view name) const;

 private:
  std::string path_;
  std::string previous_;
};

// Copies the built companion into `dir` as TOKSTUB, executable.
void CopyTokstub(const std::string& dir);

std::vector<uint8_t> ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);
// The 64-bit FNV-1a hash of the bytes: a file's fingerprint.
uint64_t Fnv1a(const std::vector<uint8_t>& bytes);

struct FixtureSet {
  int player = 3;
  // Where PATH.DAT points, relative to the directory: "" is the directory itself, otherwise a
  // subdirectory that is created and named in PATH.DAT with a trailing '/'.
  std::string dataDir;
  int marker = zem::kLaunchMarker;
  // The battles of the player's file; when empty, ShipBattle and PlanetBattle.
  std::vector<zem::BattleRecordFields> battles;
  int pictureCount = 151;  // enough for every player's emblem
  bool tokstub = true;
};

// Writes PATH.DAT, and under the data directory ZEMINIT.TMP and ZEM<player>.DAT; in `dir`
// BEAMSPEC.DAT, TORPSPEC.DAT, TECH.MOF, RESOURCE.PLN and, when asked, TOKSTUB.
void WriteFixtureSet(const std::string& dir, const FixtureSet& set = {});

}  // namespace zemtest
