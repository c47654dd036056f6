// Plays the viewer's beam sound, a torpedo launch, the beam sound again (now staccato) and one
// long tone through the player's backend, then ends. Run with SDL_AUDIODRIVER=disk to record
// what the tone generator produces.
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "viewer/core/state.h"
#include "viewer/presentation/macros.h"
#include "viewer/startup/fresh_run.h"

int main() {
  // The disk driver takes each buffer a little slower than real time, so the queue never runs
  // dry between notes and the file holds exactly what was queued.
  const int buffer_ms = 1000 * platform::sdl::kToneBufferSamples / platform::sdl::kToneSampleRate;
  setenv("SDL_DISKAUDIODELAY", std::to_string(buffer_ms + 2).c_str(), 0);
  zem::StartFreshRun({.stage = zem::FreshRunStage::kState, .pacing = zem::FreshRunPacing::kAsSet});
  zem::PlayMusicMacro("l64t255o4ab");
  zem::PlayMusicMacro("l64t255mso3f");
  zem::PlayMusicMacro("l64t255o4ab");
  platform::ToneSilence(20);
  platform::ToneSound(1760, 1000);
  platform::PlatformExit(0);
}
