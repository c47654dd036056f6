/*
 * Turns queued tone entries into a continuous stream of samples, one buffer per call. RendererFill
 * notes how far the stream is from the wall clock, has Place fix the start and end of the front
 * entry, then writes silence and wave until the buffer is full. The mapping, the last entry's end
 * and the stream position persist between calls, so notes may span buffers. All functions work on
 * the caller's ToneRenderer without locking.
 */
#include "platform/common/tone_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {
namespace {

namespace schedule = platform::tone_schedule;

// A late request only lowers its value, so the maximum comes from the most punctual one.
double OffsetEstimate(const ToneRenderer& r) {
  double best = r.offsets[0];
  for (int i = 1; i < r.offsetCount; ++i) best = std::max(best, r.offsets[i]);
  return best;
}

// Where the clock puts the line now: the anchor's tick sounds a latency after the anchor's wall
// time, and the device is OffsetEstimate ahead of the wall clock.
Mapping ClockMapping(const ToneRenderer& r) {
  Mapping m;
  m.ticks = schedule::TicksAt(r.anchor.virtualSeconds);
  // With the anchor at wall time 10 s and an estimate of -9.5 s, this gives (10 + 0.04 - 9.5) *
  // 48000 = 25920.
  m.sample = std::llround((r.anchor.wallSeconds + kSoundLatencySeconds + OffsetEstimate(r)) *
                          kToneSampleRate);
  m.speed = r.anchor.speed;
  return m;
}

bool SameSpeed(const SpeedRatio& a, const SpeedRatio& b) {
  return a.num == b.num && a.den == b.den;
}

// Needs a non-empty queue. An entry that follows on with no wait in between matches no branch
// below and keeps the line unchanged.
void Place(ToneRenderer& r) {
  const schedule::Entry& e = r.pending.front();
  const Mapping byClock = ClockMapping(r);
  const bool followsOn = r.haveLast && e.startTicks == r.lastEndTicks;
  const bool afterWait = r.anchor.waits != r.mappedWaits;
  const auto near = [&](int64_t a, int64_t b) { return std::llabs(a - b) <= kResyncSamples; };
  if (!r.mapped) {
    r.mapping = byClock;
  } else if (followsOn && afterWait) {
    // Same seam, new speed: the line pivots on the last entry's end, so no gap or overlap arises
    // there.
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
  // A clock gap of 4800 samples thus leaves at least 2400 silent; even the shortest gap keeps one
  // sample.
  if (r.haveLast && !followsOn) {
    const int64_t clockGap = r.mapping.SampleAt(e.startTicks) - r.mapping.SampleAt(r.lastEndTicks);
    earliest = std::max(earliest, r.lastEndSample + std::max<int64_t>(1, clockGap / 2));
  }
  if (r.nextStart < earliest) {
    // Shifting the line itself, not just this start, carries the delay over to the entries that
    // follow.
    r.mapping.sample += earliest - r.nextStart;
    r.nextStart = earliest;
  }
  // The end is read off the line rather than added to the start, so rounding does not build up
  // along a string.
  r.nextEnd = std::max(r.mapping.SampleAt(e.startTicks + e.lengthTicks), r.nextStart + 1);
  r.placed = true;
  r.placedMoves = r.anchorMoves;
}

void RenderCurrent(ToneRenderer& r, int16_t* out, int64_t count) {
  WriteToneSamples(r.wave, r.current.frequencyHz, r.startsLow, kToneSampleRate, kToneAmplitude,
                   r.position - r.currentStart, count, out);
  if (count > 0) r.lastSample = out[count - 1];
}

}  // namespace

void RendererFill(ToneRenderer& r, int16_t* out, int64_t count, double wallNow) {
  const double now = wallNow;
  r.offsets[r.offsetNext] = static_cast<double>(r.position) / kToneSampleRate - now;
  r.offsetNext = (r.offsetNext + 1) % kOffsetWindow;
  r.offsetCount = std::min(r.offsetCount + 1, kOffsetWindow);
  if (r.active || !r.pending.empty()) r.lastBusyWall = now;

  int64_t i = 0;
  while (i < count) {
    if (!r.active) {
      if (r.pending.empty()) break;
      // An entry left waiting by an earlier buffer is placed again if the anchor has moved since.
      if (!r.placed || r.placedMoves != r.anchorMoves) Place(r);
      if (r.nextStart >= r.position + (count - i)) break;  // starts after this buffer
      // Never negative: Place keeps the start at or after position, and an entry is left waiting
      // only when it starts beyond the buffer.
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

// At speed 2/1, one second of ticks past the anchor adds 24000 samples.
int64_t Mapping::SampleAt(int64_t t) const {
  return sample +
         FloorDiv((t - ticks) * kToneSampleRate * speed.den, schedule::kTicksPerSecond * speed.num);
}

void RendererAdd(ToneRenderer& r, const tone_schedule::Entry& entry) {
  if (r.pending.size() >= kMaxPending) r.pending.pop_front();
  r.pending.push_back(entry);
}

void RendererFollowClock(ToneRenderer& r, const ClockAnchor& anchor) {
  r.anchor = anchor;
  ++r.anchorMoves;
}

bool RendererIdle(const ToneRenderer& r) {
  return !r.active && r.pending.empty();
}

// The position, offsets and last sample stay, as the device's stream continues. Clearing haveLast
// keeps the old end from counting as a neighbour.
void RendererFlush(ToneRenderer& r) {
  r.pending.clear();
  r.placed = false;
  r.active = false;
  r.mapped = false;
  r.haveLast = false;
}

// Position and offsets return to zero together, since the offsets were measured against the old
// stream.
void RendererRestart(ToneRenderer& r) {
  const ClockAnchor anchor = r.anchor;
  const int64_t moves = r.anchorMoves;
  const ToneWave wave = r.wave;
  r = ToneRenderer{};
  r.wave = wave;
  r.anchor = anchor;
  r.anchorMoves = moves;
}

}  // namespace platform
