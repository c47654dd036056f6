// Plays the viewer's beam sound, a torpedo launch, the beam sound again (now staccato) and one
// long tone through the player's backend, then ends. Run with SDL_AUDIODRIVER=disk to record
// what the tone generator produces.
#include "platform/platform.h"
#include "viewer/presentation/macros.h"
#include "viewer/startup/fresh_run.h"

int main() {
  zem::StartFreshRun({.stage = zem::FreshRunStage::kState, .pacing = zem::FreshRunPacing::kAsSet});
  zem::PlayMusicMacro("l64t255o4ab");
  zem::PlayMusicMacro("l64t255mso3f");
  zem::PlayMusicMacro("l64t255o4ab");
  platform::ToneSilence(20);
  platform::ToneSound(1760, 1000);
  platform::PlatformExit(0);
}
