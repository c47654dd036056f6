/*
 * Builds the game data the benchmarks run on and brings a viewer up on top of it. The first call
 * for data makes a scratch directory, moves the process into it and writes weapon tables, a font,
 * pictures and a one-battle file there by relative name; later calls find the directory's name set
 * and write nothing. Starting a viewer goes through that check first, then resets the platform.
 * The contents come from fixed formulas and a fixed seed, so runs can be compared.
 */
#include "bench/bench_data.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/battle_figures.h"
#include "kit/battle_writer.h"
#include "kit/font_writer.h"
#include "kit/handoff_writer.h"
#include "kit/picture_writer.h"
#include "kit/weapon_writer.h"
#include "platform/common/pacing.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "viewer/startup/startup.h"

namespace benchdata {
namespace {

namespace fs = std::filesystem;

// Empty until WriteData has made the directory, which is also how PrepareData knows whether to
// write.
std::string scratch;

// Runs at exit, where an escaping exception would terminate the process, so errors are swallowed.
void RemoveScratch() {
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
}

void WriteData() {
  char pattern[] = "/tmp/zem-bench-XXXXXX";
  // mkdtemp fills in the X's in place, so the pattern must be a writable array.
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a scratch directory");
  scratch = pattern;
  std::atexit(RemoveScratch);
  fs::current_path(scratch);

  std::vector<zem::WeaponSpec> specs;
  for (int type = 1; type <= 10; ++type) {
    zem::WeaponSpec spec;
    spec.name = kit::NameField("Weapon " + std::to_string(type));
    // Type 10, the one HeavyBattle arms both sides with, gets damage 50 and crewKill 30.
    spec.damage = static_cast<zem::i16>(5 * type);
    spec.crewKill = static_cast<zem::i16>(3 * type);
    specs.push_back(spec);
  }
  kit::WriteBeamSpecs("BEAMSPEC.DAT", specs);
  kit::WriteTorpedoSpecs("TORPSPEC.DAT", specs);

  // Glyphs of 6 to 11 columns with ink in rows 2 to 13, like a text face.
  kit::GlyphRows glyphs{};
  for (int g = 0; g < 96; ++g) {
    // Six adjacent bits moved up by 0 to 5: glyph 5 gives 0x7E0, bits 5 to 10.
    for (int row = 2; row <= 13; ++row) glyphs[g][row] = static_cast<uint16_t>(0x3F << (g % 6));
  }
  kit::WriteGlyphFont("TECH.MOF", glyphs);

  // Pictures of the largest size, 104 by 92.
  std::vector<std::optional<kit::Picture>> pictures;
  for (int n = 1; n <= 60; ++n) {
    kit::Picture p;
    p.width = kit::kMaxPictureWidth;
    p.height = kit::kMaxPictureHeight;
    p.pixels.resize(static_cast<std::size_t>(p.width * p.height));
    // Runs of seven equal pixels: in picture 1, pixels 0 to 6 are 1 and pixels 35 to 41 wrap to 0.
    for (std::size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = (i / 7 + n) % 6;
    for (int c = 0; c < 5; ++c) {
      p.palette[c] = {static_cast<zem::i16>(10 * c), static_cast<zem::i16>(n % 63), 20};
    }
    pictures.push_back(p);
  }
  kit::WritePictureArchive("RESOURCE.PLN", pictures);
  kit::WritePathDat("", "");
  kit::WriteHandoff("", 1);
  kit::WriteBattleFile("ZEM1.DAT", {HeavyBattle()});
}

}  // namespace

void PrepareData() {
  if (scratch.empty()) WriteData();
}

void StartViewer() {
  PrepareData();
  platform::pacing::SetMode(platform::pacing::Mode::kOff);
  platform::PlatformStartRun();
  platform::headless::SetKeyScript("");
  zem::StartUp();
}

zem::BattleRecordFields HeavyBattle(zem::i16 mass) {
  const kit::SideFigures armed = {.mass = mass,
                                  .crew = 30000,
                                  .beamType = 10,
                                  .beamCount = 10,
                                  .bayCount = 20,
                                  .torpedoType = 10,
                                  .ammo = 5,
                                  .launcherCount = 10,
                                  .shield = 100};
  return kit::BattleRecordOf({.seed = 11,
                              .left = kit::Named(armed, "Anvil", 2, 10),
                              .right = kit::Named(armed, "Hammer", 4, 12)});
}

}  // namespace benchdata
