// Test helpers shared by every area: a scratch directory that is the current directory while it
// lives, the built companion, and a small set of data files made with the kit writers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/font_writer.h"
#include "kit/picture_writer.h"
#include "viewer/startup/globals.h"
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

// A ship of `player` on the left against another player's ship.
zem::BattleRecordFields ShipBattle(int player);
// A ship of another player on the left against a planet of `player`.
zem::BattleRecordFields PlanetBattle(int player);
// Ten weapon records whose names start with `prefix` ("Beam 1" ... "Beam 10").
std::vector<zem::WeaponSpec> SampleWeaponSpecs(std::string_view prefix);
// Every glyph a box outline, 3 to 8 columns wide by glyph number, rows 3 to 14.
kit::GlyphRows SampleGlyphs();
// Pictures 1..count, each small (8 to 40 by 8 to 32 pixels) in attributes 1 to 5, with five
// colours of its own.
std::vector<std::optional<kit::Picture>> SamplePictures(int count);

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
