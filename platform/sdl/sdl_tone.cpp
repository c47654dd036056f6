// The tone generator: renders the tone schedule (platform/common/tone_schedule.h) into the audio
// device from SDL's audio callback, kSoundLatencySeconds behind the picture.
//
// The callback keeps a straight line from ticks of the pacing clock to samples of the stream
// (the mapping). Each entry is placed on it once, just before it starts:
//   - an entry that follows straight on from the one before keeps the line, so the notes and
//     rests of a string are sample-exact neighbours and each lasts exactly its periods;
//   - any other entry is placed by the wall clock: where the clock's anchor and the chosen speed
//     have its start, plus the latency. When that is within kResyncSamples of where the line
//     has it, the line is kept, so the gap between two strings is the clock's gap to the sample;
//     otherwise (a key wait, a pause, the device running at its own pace) the line is drawn
//     again from there: the timeline re-anchors;
//   - after a pause or a change of speed inside a string the next note is placed by the clock
//     when it is far from where the string had it (a pause), else it follows on at the new rate;
//   - an entry that would start before the sample being written (the program fell behind, or
//     the device has just been opened) starts now and is played whole: no note is ever dropped;
//   - a gap on the clock stays a gap of at least half its length, so a device slower than the
//     wall clock catches up in the gaps and never joins two strings into one.
// Every sample between entries is silence. A note starts with a whole half-wave of the sign
// opposite to the sample before it, so no half-wave runs across the seam of two notes.
//
// Where the device stands against the wall clock is taken from the callbacks themselves: a
// callback that asks for stream sample S at wall time w says the device is S/rate - w ahead. The
// largest of the recent values (the callbacks that came on time) is the estimate.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/common/tone_schedule.h"
#include "platform/sdl/sdl_internal.h"

namespace platform::sdl {
namespace {

namespace schedule = platform::tone_schedule;

constexpr int16_t kAmplitude = 6000;
// How far an entry's place by the clock may be from its place on the current line before the
// line is drawn again: 7 ms, about four timer periods.
constexpr int64_t kResyncSamples = kToneSampleRate * 7 / 1000;
// The device's lead over the wall clock is judged from this many recent callbacks (about 1/3 s).
constexpr int kOffsetWindow = 32;
// Entries waiting to be played beyond this many (a device that has stopped taking samples) are
// dropped, oldest first.
constexpr std::size_t kMaxPending = 4096;
// A device that has had nothing to play for this long while the program waits for a key is
// closed until the next sound: its thread would otherwise wake up for every buffer of silence.
constexpr double kRestAfterSeconds = 2.0;
// How long ToneDrain waits for a device that takes no more samples.
constexpr double kDrainStallSeconds = 0.5;

int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Tick `ticks` of the pacing clock sounds at stream sample `sample`; from there a tick takes
// rate * den / (ticksPerSecond * num) samples.
struct Mapping {
  int64_t ticks = 0;
  int64_t sample = 0;
  SpeedRatio speed;
  int64_t SampleAt(int64_t t) const {
    return sample + FloorDiv((t - ticks) * kToneSampleRate * speed.den,
                             schedule::kTicksPerSecond * speed.num);
  }
};

// Everything the audio callback shares with the main thread, under `mutex`.
struct Renderer {
  std::deque<schedule::Entry> pending;
  ClockAnchor anchor;
  int64_t anchorMoves = 0;

  Mapping mapping;
  bool mapped = false;
  int64_t mappedWaits = 0;

  // The front of `pending`, once placed.
  bool placed = false;
  int64_t placedMoves = 0;
  int64_t nextStart = 0, nextEnd = 0;

  // The entry being played.
  bool active = false;
  schedule::Entry current;
  int64_t currentStart = 0, currentEnd = 0;
  bool startsLow = false;

  bool haveLast = false;
  int64_t lastEndTicks = 0;
  int64_t lastEndSample = 0;
  int16_t lastSample = 0;

  int64_t position = 0;  // the next stream sample to write
  std::array<double, kOffsetWindow> offsets{};
  int offsetCount = 0;
  int offsetNext = 0;
  double lastBusyWall = 0.0;
};

std::mutex mutex;
Renderer renderer;

SDL_AudioDeviceID device = 0;
bool attempted = false;
bool resting = false;

double OffsetEstimate(const Renderer& r) {
  double best = r.offsets[0];
  for (int i = 1; i < r.offsetCount; ++i) best = std::max(best, r.offsets[i]);
  return best;
}

// Where the clock puts the line now: the anchor's tick sounds a latency after the anchor's wall
// time, and the device is OffsetEstimate ahead of the wall clock.
Mapping ClockMapping(const Renderer& r) {
  Mapping m;
  m.ticks = schedule::TicksAt(r.anchor.virtualSeconds);
  m.sample = std::llround((r.anchor.wallSeconds + kSoundLatencySeconds + OffsetEstimate(r)) *
                          kToneSampleRate);
  m.speed = r.anchor.speed;
  return m;
}

bool SameSpeed(const SpeedRatio& a, const SpeedRatio& b) {
  return a.num == b.num && a.den == b.den;
}

void Place(Renderer& r) {
  const schedule::Entry& e = r.pending.front();
  const Mapping byClock = ClockMapping(r);
  const bool followsOn = r.haveLast && e.startTicks == r.lastEndTicks;
  const bool afterWait = r.anchor.waits != r.mappedWaits;
  const auto near = [&](int64_t a, int64_t b) { return std::llabs(a - b) <= kResyncSamples; };
  if (!r.mapped) {
    r.mapping = byClock;
  } else if (followsOn && afterWait) {
    const Mapping onward{r.lastEndTicks, r.lastEndSample, r.anchor.speed};
    r.mapping = near(byClock.SampleAt(e.startTicks), r.lastEndSample) ? onward : byClock;
  } else if (!followsOn &&
             (afterWait || !SameSpeed(r.mapping.speed, byClock.speed) ||
              !near(byClock.SampleAt(e.startTicks), r.mapping.SampleAt(e.startTicks)))) {
    r.mapping = byClock;
  }
  r.mapped = true;
  r.mappedWaits = r.anchor.waits;
  r.nextStart = r.mapping.SampleAt(e.startTicks);
  // The earliest it may start: not before the sample being written, and after a gap of the clock
  // at least half of it (a device slower than the wall clock makes up the difference in the gaps,
  // never by joining two strings).
  int64_t earliest = r.position;
  if (r.haveLast && !followsOn) {
    const int64_t clockGap = r.mapping.SampleAt(e.startTicks) - r.mapping.SampleAt(r.lastEndTicks);
    earliest = std::max(earliest, r.lastEndSample + std::max<int64_t>(1, clockGap / 2));
  }
  if (r.nextStart < earliest) {
    r.mapping.sample += earliest - r.nextStart;
    r.nextStart = earliest;
  }
  r.nextEnd = std::max(r.mapping.SampleAt(e.startTicks + e.lengthTicks), r.nextStart + 1);
  r.placed = true;
  r.placedMoves = r.anchorMoves;
  std::fprintf(
      stderr, "place t=%lld f=%d pos=%lld start=%lld follows=%d wall=%.4f off=%.4f bc=%lld\n",
      (long long)e.startTicks, e.frequencyHz, (long long)r.position, (long long)r.nextStart,
      followsOn, ClockNow(), OffsetEstimate(r), (long long)byClock.SampleAt(e.startTicks));
}

void RenderCurrent(Renderer& r, int16_t* out, int64_t count) {
  const int64_t twiceFrequency = 2 * static_cast<int64_t>(r.current.frequencyHz);
  for (int64_t i = 0; i < count; ++i) {
    int16_t sample = 0;
    if (twiceFrequency > 0) {
      // Sample k of the note lies in half-wave floor(2fk / rate); even halves have the first sign.
      const int64_t k = r.position + i - r.currentStart;
      const bool first = ((twiceFrequency * k / kToneSampleRate) & 1) == 0;
      sample = (first != r.startsLow) ? kAmplitude : -kAmplitude;
    }
    out[i] = sample;
  }
  if (count > 0) r.lastSample = out[count - 1];
}

void Fill(Renderer& r, int16_t* out, int64_t count) {
  const double now = ClockNow();
  r.offsets[r.offsetNext] = static_cast<double>(r.position) / kToneSampleRate - now;
  r.offsetNext = (r.offsetNext + 1) % kOffsetWindow;
  r.offsetCount = std::min(r.offsetCount + 1, kOffsetWindow);
  std::fprintf(stderr, "cb pos=%lld wall=%.4f n=%lld pend=%zu act=%d\n", (long long)r.position, now,
               (long long)count, r.pending.size(), r.active);
  if (r.active || !r.pending.empty()) r.lastBusyWall = now;

  int64_t i = 0;
  while (i < count) {
    if (!r.active) {
      if (r.pending.empty()) break;
      if (!r.placed || r.placedMoves != r.anchorMoves) Place(r);
      if (r.nextStart >= r.position + (count - i)) break;  // starts after this buffer
      const int64_t silent = r.nextStart - r.position;
      std::fill(out + i, out + i + silent, int16_t{0});
      if (silent > 0) r.lastSample = 0;
      i += silent;
      r.position += silent;
      r.current = r.pending.front();
      r.pending.pop_front();
      r.placed = false;
      r.active = true;
      r.currentStart = r.nextStart;
      r.currentEnd = r.nextEnd;
      r.startsLow = r.lastSample > 0;
    }
    const int64_t run = std::min(r.currentEnd - r.position, count - i);
    RenderCurrent(r, out + i, run);
    i += run;
    r.position += run;
    if (r.position == r.currentEnd) {
      r.active = false;
      r.haveLast = true;
      r.lastEndTicks = r.current.startTicks + r.current.lengthTicks;
      r.lastEndSample = r.currentEnd;
    }
  }
  if (i < count) {
    std::fill(out + i, out + count, int16_t{0});
    r.position += count - i;
    r.lastSample = 0;
  }
}

extern "C" void AudioCallback(void*, Uint8* stream, int length) {
  std::lock_guard<std::mutex> lock(mutex);
  Fill(renderer, reinterpret_cast<int16_t*>(stream), length / static_cast<int>(sizeof(int16_t)));
}

// A fresh stream: the line is drawn again from the clock at the first entry.
void ResetStream() {
  std::lock_guard<std::mutex> lock(mutex);
  const ClockAnchor anchor = renderer.anchor;
  const int64_t moves = renderer.anchorMoves;
  renderer = Renderer{};
  renderer.anchor = anchor;
  renderer.anchorMoves = moves;
}

bool OpenDevice() {
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  ResetStream();
  SDL_AudioSpec want = {};
  want.freq = kToneSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kToneBufferSamples;
  want.callback = AudioCallback;
  SDL_AudioSpec have = {};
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
  while (schedule::Take(entry)) {
    if (renderer.pending.size() >= kMaxPending) renderer.pending.pop_front();
    renderer.pending.push_back(entry);
  }
}

void ToneFollowClock(const ClockAnchor& anchor) {
  std::lock_guard<std::mutex> lock(mutex);
  renderer.anchor = anchor;
  ++renderer.anchorMoves;
}

void ToneRest() {
  if (device == 0) return;
  bool idle = false;
  double lastBusy = 0.0;
  {
    std::lock_guard<std::mutex> lock(mutex);
    idle = !renderer.active && renderer.pending.empty();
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
      left = renderer.active || !renderer.pending.empty();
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
  // What the callback has written is still in the device's buffers.
  std::this_thread::sleep_for(std::chrono::duration<double>(
      kSoundLatencySeconds + 2.0 * kToneBufferSamples / kToneSampleRate));
}

void ToneClose() {
  CloseDevice();
  attempted = false;
  resting = false;
  ResetStream();
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform::sdl
