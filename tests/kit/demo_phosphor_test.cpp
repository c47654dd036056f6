// The phosphor of the presented frames, on demo battle 1 (two ships with beams): while both ships
// are on screen every frame shows both ship markers whole, and an erased pixel shows in the
// frames only for the phosphor's decay time. Measured from the frames the pacing model presents
// (the frames zem-headless --frames writes) and the screen under them. ZEM_PHOSPHOR_SHOW=1 prints
// the figures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "kit/picture_writer.h"
#include "kit/weapon_writer.h"
#include "platform/common/framebuffer.h"
#include "platform/common/pacing.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/fixtures.h"
#include "tools/zemkit/battles_toml.h"
#include "tools/zemkit/toml_support.h"
#include "tools/zemkit/weapons_toml.h"
#include "viewer/combat/combat.h"
#include "viewer/core/battle_fields.h"
#include "viewer/startup/fresh_run.h"

namespace zemkit {
namespace {

namespace pacing = platform::pacing;
constexpr int kWidth = platform::kScreenWidth;
constexpr int kPixels = platform::kScreenWidth * platform::kScreenHeight;
// The battle strip, where the figures move: rows 2 to 198.
constexpr int kStripStart = 2 * kWidth;
constexpr int kStripEnd = 199 * kWidth;

// A ship marker is whole in a frame when its back edge (less the two corners, which a beam shot
// starts from) and its nose show in its colour, at its place or one pixel either side (a frame
// may fall between the erase and the redraw of a step).
bool MarkerShows(const uint8_t* frame, int x, int noseDx, int colour) {
  for (int at = x - 1; at <= x + 1; ++at) {
    bool whole = frame[90 * kWidth + at + noseDx] == colour;
    for (int y = 81; whole && y <= 99; ++y) whole = frame[y * kWidth + at] == colour;
    if (whole) return true;
  }
  return false;
}

struct PhosphorFigures {
  int frames = 0;               // frames presented while both ships were on screen
  int markerMissing = 0;        // of those, frames without both markers whole
  int longestTrailRun = 0;      // most successive frames one erased pixel showed in
  double longestTrailSpan = 0;  // seconds from the first to the last frame of such a run
  double longestDecay = 0;      // seconds since a pixel went dark before the frame before, at most
};

PhosphorFigures MeasureDemoBattle(int number) {
  const std::string source = ZEM_SOURCE_DIR;
  const std::string battlesPath = source + "/demo/battles.toml";
  const toml::table document = ReadTomlFile(battlesPath);
  const kit::Bytes file = BuildBattleFile(document, battlesPath, false);
  const zem::BattleRecordFields record =
      zem::DecodeBattleRecord(file.data() + zem::BattleRecordOffset(number));

  zemtest::TempDir dir;
  const WeaponTables weapons =
      ReadWeaponTables(ReadTomlFile(source + "/demo/weapons.toml"), "weapons.toml", false);
  kit::WriteBeamSpecs(dir.File("BEAMSPEC.DAT"), weapons.beams);
  kit::WriteTorpedoSpecs(dir.File("TORPSPEC.DAT"), weapons.torpedoes);
  kit::WritePictureArchive(dir.File("RESOURCE.PLN"), zemtest::SamplePictures(151));

  PhosphorFigures figures;
  std::vector<int> trailRun(kPixels, 0);
  std::vector<double> trailStart(kPixels, 0);
  pacing::SetMode(pacing::Mode::kModel);
  zem::StartFreshRun({.pacing = zem::FreshRunPacing::kAsSet, .player = 1});
  std::vector<uint8_t> litBefore(kPixels, 0);  // the screen at the frame before
  double previousFrame = 0;
  pacing::SetFrameObserver([&](const uint8_t* frame, const int32_t*, double seconds) {
    // A trail: a pixel lit on the screen at one frame and dark at the next that still shows. A
    // pixel drawn and erased between two frames (a flicker) shows once by the persistence rule
    // and is no trail.
    const uint8_t* screen = platform::Framebuffer();
    for (int i = kStripStart; i < kStripEnd; ++i) {
      const bool glows = frame[i] != 0 && screen[i] == 0;
      if (glows && (litBefore[i] != 0 || trailRun[i] > 0)) {
        if (trailRun[i]++ == 0) trailStart[i] = seconds;
        figures.longestTrailRun = std::max(figures.longestTrailRun, trailRun[i]);
        figures.longestTrailSpan = std::max(figures.longestTrailSpan, seconds - trailStart[i]);
        // How long ago the pixel went dark on the screen: a trail left before the frame before
        // this one is the phosphor's decay.
        const double since = platform::internal::screen.darkSince[i];
        if (since < previousFrame) {
          figures.longestDecay = std::max(figures.longestDecay, seconds - since);
        }
      } else {
        trailRun[i] = 0;
      }
      litBefore[i] = screen[i];
    }
    previousFrame = seconds;
    if (zem::stepCount < 1 || !zem::CombatGoesOn()) return;
    ++figures.frames;
    if (!MarkerShows(frame, zem::leftX, 10, 11) || !MarkerShows(frame, zem::rightX, -10, 14)) {
      ++figures.markerMissing;
    }
  });
  zem::BattleRecord = record;
  platform::headless::SetKeyScript("SPACE");
  zem::RunCombat();
  pacing::SetFrameObserver({});
  if (std::getenv("ZEM_PHOSPHOR_SHOW") != nullptr) {
    std::cout << "battle " << number << ": " << figures.markerMissing << " of " << figures.frames
              << " frames lack a marker; the longest trail shows in " << figures.longestTrailRun
              << " successive frames, over " << figures.longestTrailSpan * 1000
              << " ms; a pixel dark since before the frame "
              << "before glows at most " << figures.longestDecay * 1000 << " ms after\n";
  }
  return figures;
}

TEST(DemoPhosphor, BothShipMarkersShowInEveryFrameAndAnErasedPixelFadesWithinTheDecay) {
  const PhosphorFigures figures = MeasureDemoBattle(1);
  ASSERT_GT(figures.frames, 1000);
  EXPECT_EQ(figures.markerMissing, 0) << "of " << figures.frames << " frames";
  EXPECT_LT(figures.longestDecay, pacing::kPhosphorDecaySeconds);
  EXPECT_LE(figures.longestTrailRun, 2);
}

}  // namespace
}  // namespace zemkit
