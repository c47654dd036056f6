// For tools, tests, benchmarks and fuzz targets: one call that starts a fresh run of the
// platform and the viewer together, as the start-up would leave it at a chosen stage, without
// the launcher's files. The viewer itself starts through StartUp.
#pragma once

#include "viewer/core/state.h"

namespace zem {

enum class FreshRunStage {
  kState,          // platform run started, global state reset; no screen
  kScreen,         // ... the graphics screen and the built-in palette
  kScreenAndFont,  // ... and the glyph font TECH.MOF of the current directory, as StartScreen
};

enum class FreshRunPacing {
  kAsSet,  // the pacing mode stays as the caller last set it
  kOff,    // no frames but those asked for, no waiting
};

struct FreshRunOptions {
  FreshRunStage stage = FreshRunStage::kScreenAndFont;
  FreshRunPacing pacing = FreshRunPacing::kOff;
  i16 player = 0;  // PlayerNumber, as the hand-off file would give it
};

void StartFreshRun(const FreshRunOptions& options = {});

}  // namespace zem
