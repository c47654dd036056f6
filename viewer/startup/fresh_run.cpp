/*
 * Brings the platform and the viewer up to the requested stage, storing the player only after the
 * global reset so that the reset cannot overwrite it.
 */
#include "viewer/startup/fresh_run.h"

#include "platform/common/pacing.h"
#include "platform/platform.h"
#include "viewer/presentation/glyph_font.h"
#include "viewer/startup/startup.h"

namespace zem {

void StartFreshRun(const FreshRunOptions& options) {
  if (options.pacing == FreshRunPacing::kOff) {
    platform::pacing::SetMode(platform::pacing::Mode::kOff);
  }
  platform::PlatformStartRun();
  ResetGlobalState();
  PlayerNumber = options.player;
  if (options.stage == FreshRunStage::kState) return;
  if (options.stage == FreshRunStage::kScreenAndFont) {
    StartScreen();
    return;
  }
  // The kScreen stage: the steps of StartScreen without its font file.
  platform::ScreenSelectMode();
  FillPalette();
}

}  // namespace zem
