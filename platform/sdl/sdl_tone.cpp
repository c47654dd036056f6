// The tone generator: square waves and silences queued on the audio device, each exactly as
// long as its timer periods to the sample. The fractional samples carry over from one tone to
// the next, so a long run of notes does not drift.
//
// The pacing clock waits for each tone before the next one is queued, so the device is kept a
// little ahead: a sound that does not follow straight on from the previous one is preceded by
// enough silence to give the queue its lead, and notes of one string then follow each other
// without a gap.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_internal.h"

namespace platform::sdl {
namespace {

constexpr int64_t kTimerHz = 1193182;
constexpr int64_t kTimerPeriodTicks = 2048;
// The lead the queue keeps over the pacing clock: two device buffers.
constexpr int kDeviceBufferSamples = kToneBufferSamples;
constexpr int kLeadSamples = 2 * kDeviceBufferSamples;
// More than this already waiting (fast-forward, or a clock that was given up) drops the tone.
constexpr int kMaxQueuedSamples = kToneSampleRate / 6;
constexpr int16_t kAmplitude = 6000;
// Two tones closer than this on the pacing clock follow straight on from each other.
constexpr double kContiguousSeconds = 1e-6;

SDL_AudioDeviceID device = 0;
bool attempted = false;
int64_t sampleCarry = 0;  // remainder of periods x ticks x rate, in 1/kTimerHz samples
double previousEndSeconds = -1.0;
std::vector<int16_t> scratch;

// A device that has had nothing to play for this long while the program waits for a key is
// closed until the next sound: its thread would otherwise wake up for every buffer of silence.
constexpr double kRestAfterSeconds = 2.0;
bool resting = false;
double lastSoundSeconds = 0.0;  // wall clock when the last samples were queued

bool OpenDevice() {
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want = {};
  want.freq = kToneSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kDeviceBufferSamples;
  SDL_AudioSpec have = {};
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) return false;
  SDL_PauseAudioDevice(device, 0);
  return true;
}

int QueuedSamples() {
  return static_cast<int>(SDL_GetQueuedAudioSize(device) / sizeof(int16_t));
}

// Samples in `periods` timer periods, with the fraction carried to the next tone.
int64_t SamplesFor(int periods) {
  const int64_t exact = static_cast<int64_t>(periods) * kTimerPeriodTicks * kToneSampleRate;
  const int64_t total = exact + sampleCarry;
  sampleCarry = total % kTimerHz;
  return total / kTimerHz;
}

}  // namespace

void ToneOpen() {
  if (attempted) return;
  attempted = true;
  if (!OpenDevice()) {
    std::fprintf(stderr, "ZEM: no sound (%s); playing on without it\n", SDL_GetError());
  }
}

void ToneRest() {
  if (device == 0 || QueuedSamples() > 0 || ClockNow() - lastSoundSeconds < kRestAfterSeconds) {
    return;
  }
  SDL_CloseAudioDevice(device);
  device = 0;
  resting = true;
}

bool ToneOpenAttempted() {
  return attempted;
}

void ToneQueue(int frequencyHz, int periods, double virtualSeconds) {
  if (periods <= 0) return;
  const int64_t count = SamplesFor(periods);
  const double gapSeconds = virtualSeconds - previousEndSeconds;
  const bool followsOn = std::abs(gapSeconds) < kContiguousSeconds;
  previousEndSeconds = virtualSeconds + periods * kTimerPeriodSeconds;
  if (resting && frequencyHz > 0) {
    resting = false;
    if (!OpenDevice()) {
      std::fprintf(stderr, "ZEM: no sound (%s); playing on without it\n", SDL_GetError());
    }
  }
  if (device == 0 || count <= 0) return;
  lastSoundSeconds = ClockNow();
  const int queued = QueuedSamples();
  if (queued > kMaxQueuedSamples) return;
  // While the previous sound is still queued, the gap on the pacing clock is kept as it is; a
  // queue that has run (nearly) dry first gets its lead back.
  int lead = 0;
  if (!followsOn && queued > 0 && gapSeconds > 0) {
    lead = static_cast<int>(std::min<double>(kLeadSamples, gapSeconds * kToneSampleRate + 0.5));
  }
  if (queued + lead < kLeadSamples && (!followsOn || queued < kDeviceBufferSamples)) {
    lead = kLeadSamples - queued;
  }
  scratch.assign(static_cast<std::size_t>(lead + count), 0);
  if (frequencyHz > 0) {
    // Sample k of the tone lies in half-wave floor(2fk / rate): even halves high, odd low.
    const int64_t twiceFrequency = 2 * static_cast<int64_t>(frequencyHz);
    for (int64_t k = 0; k < count; ++k) {
      const bool high = ((twiceFrequency * k / kToneSampleRate) & 1) == 0;
      scratch[static_cast<std::size_t>(lead + k)] = high ? kAmplitude : -kAmplitude;
    }
  }
  SDL_QueueAudio(device, scratch.data(), static_cast<Uint32>(scratch.size() * sizeof(int16_t)));
}

void ToneDrain() {
  if (device == 0) return;
  // Wait while the device is still taking samples; give up once it stalls.
  int previous = QueuedSamples();
  auto lastProgress = std::chrono::steady_clock::now();
  while (previous > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int now = QueuedSamples();
    if (now < previous) {
      lastProgress = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - lastProgress > std::chrono::milliseconds(200)) {
      break;
    }
    previous = now;
  }
  // The device's own buffer is still to be played out.
  std::this_thread::sleep_for(
      std::chrono::milliseconds(2 * 1000 * kDeviceBufferSamples / kToneSampleRate + 1));
}

void ToneClose() {
  if (device != 0) SDL_CloseAudioDevice(device);
  device = 0;
  attempted = false;
  resting = false;
  sampleCarry = 0;
  previousEndSeconds = -1.0;
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform::sdl
