// The tone generator: renders the tone schedule (platform/common/tone_schedule.h) into the audio
// device from SDL's audio callback, kSoundLatencySeconds behind the picture. How entries are
// placed and written is the renderer's (tone_renderer.h); this file owns the device: opening it,
// resting it in long key waits, and letting the last notes play out at the end.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/common/tone_renderer.h"
#include "platform/common/tone_schedule.h"
#include "platform/sdl/sdl_internal.h"

namespace platform::sdl {
namespace {

namespace schedule = platform::tone_schedule;

// A device that has had nothing to play for this long while the program waits for a key is
// closed until the next sound: its thread would otherwise wake up for every buffer of silence.
constexpr double kRestAfterSeconds = 2.0;
// How long ToneDrain waits for a device that takes no more samples.
constexpr double kDrainStallSeconds = 0.5;

// The renderer, shared by the audio callback and the main thread under `mutex`.
std::mutex mutex;
ToneRenderer renderer;

SDL_AudioDeviceID device = 0;
bool attempted = false;
bool resting = false;

extern "C" void AudioCallback(void*, Uint8* stream, int length) {
  std::lock_guard<std::mutex> lock(mutex);
  RendererFill(renderer, reinterpret_cast<int16_t*>(stream),
               length / static_cast<int>(sizeof(int16_t)), ClockNow());
}

void ResetStream() {
  std::lock_guard<std::mutex> lock(mutex);
  RendererRestart(renderer);
}

bool OpenDevice() {
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  ResetStream();
  {
    std::lock_guard<std::mutex> lock(mutex);
    renderer.wave = ToneWaveFromEnvironment();
  }
  SDL_AudioSpec want = {};
  want.freq = kToneSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kToneBufferSamples;
  want.callback = AudioCallback;
  SDL_AudioSpec have = {};
  // The sound server's queue (the client library of PulseAudio reads it when the stream is made);
  // a setting of the user's own is kept.
  SDL_setenv("PULSE_LATENCY_MSEC", std::to_string(kToneServerQueueMilliseconds).c_str(), 0);
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) return false;
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void CloseDevice() {
  // Not under `mutex`: closing waits for the audio thread, which may be waiting for it.
  if (device != 0) SDL_CloseAudioDevice(device);
  device = 0;
}

void ReportNoSound() {
  std::fprintf(stderr, "ZEM: no sound (%s); playing on without it\n", SDL_GetError());
}

}  // namespace

void ToneOpen() {
  if (attempted) return;
  attempted = true;
  if (!OpenDevice()) ReportNoSound();
}

bool ToneOpenAttempted() {
  return attempted;
}

void ToneWake() {
  if (!resting) return;
  resting = false;
  if (!OpenDevice()) ReportNoSound();
}

void ToneTakeScheduled() {
  schedule::Entry entry;
  if (device == 0) {
    while (schedule::Take(entry)) {
    }
    return;
  }
  std::lock_guard<std::mutex> lock(mutex);
  while (schedule::Take(entry)) RendererAdd(renderer, entry);
}

void ToneFlush() {
  std::lock_guard<std::mutex> lock(mutex);
  RendererFlush(renderer);
}

void ToneFollowClock(const ClockAnchor& anchor) {
  std::lock_guard<std::mutex> lock(mutex);
  RendererFollowClock(renderer, anchor);
}

void ToneRest() {
  if (device == 0) return;
  bool idle = false;
  double lastBusy = 0.0;
  {
    std::lock_guard<std::mutex> lock(mutex);
    idle = RendererIdle(renderer);
    lastBusy = renderer.lastBusyWall;
  }
  if (!idle || ClockNow() - lastBusy < kRestAfterSeconds) return;
  CloseDevice();
  resting = true;
}

void ToneDrain() {
  ToneTakeScheduled();
  if (device == 0) return;
  int64_t previous = -1;
  double lastProgress = ClockNow();
  for (;;) {
    bool left = false;
    int64_t position = 0;
    {
      std::lock_guard<std::mutex> lock(mutex);
      left = !RendererIdle(renderer);
      position = renderer.position;
    }
    if (!left) break;
    if (position != previous) {
      previous = position;
      lastProgress = ClockNow();
    } else if (ClockNow() - lastProgress > kDrainStallSeconds) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // What the callback has written is still in the device's buffers and the server's queue.
  std::this_thread::sleep_for(
      std::chrono::duration<double>(kSoundLatencySeconds + kToneServerQueueMilliseconds / 1000.0 +
                                    2.0 * kToneBufferSamples / kToneSampleRate));
}

void ToneClose() {
  CloseDevice();
  attempted = false;
  resting = false;
  ResetStream();
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform::sdl
