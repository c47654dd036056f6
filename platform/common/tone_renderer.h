// The audio renderer, apart from any device: the entries of the tone schedule placed on a line
// from ticks of the pacing clock to samples of the stream, and the samples written from them (the
// wave of tone_wave.h), one device buffer at a time. The SDL backend runs it from its audio
// callback (under its lock); zem-headless --video runs it against a device that asks for every
// buffer exactly on time; the tests run it against devices of their own making.
//
// Each entry is placed on the line once, just before it starts:
//   - an entry that follows straight on from the one before keeps the line, so the notes and
//     rests of a string are sample-exact neighbours and each lasts exactly its periods;
//   - any other entry is placed by the wall clock: where the clock's anchor and the chosen speed
//     have its start, plus kSoundLatencySeconds. When that is within kResyncSamples of where the
//     line has it, the line is kept, so the gap between two strings is the clock's gap to the
//     sample; otherwise (a key wait, a pause, the device running at its own pace) the line is
//     drawn again from there: the timeline re-anchors;
//   - after a pause or a change of speed inside a string the next note is placed by the clock,
//     unless that is within kResyncSamples of where the string had it: a pause cuts the string,
//     and so does a change to a higher speed (by up to a latency, the lag of the sound being
//     fixed in wall time); after a change to a lower speed the clock's place has passed, so the
//     string goes on whole at the new rate;
//   - an entry that would start before the sample being written (the program fell behind, or
//     the device has just been opened) starts now and is played whole: no note is ever dropped;
//   - a gap on the clock stays a gap of at least half its length, so a device slower than the
//     wall clock catches up in the gaps and never joins two strings into one.
// Every sample between entries is silence. A note starts with a whole half-wave of the sign
// opposite to the sample before it, so no half-wave runs across the seam of two notes.
//
// Where the device stands against the wall clock is taken from the buffers it asks for: a buffer
// that starts at stream sample S asked for at wall time w says the device is S/rate - w ahead.
// The largest of the recent values (the requests that came on time) is the estimate.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "platform/common/tone_schedule.h"
#include "platform/common/tone_wave.h"

namespace platform {

// The stream's format: samples per second, mono, signed 16-bit.
constexpr int kToneSampleRate = 48000;
// The sound plays this far behind the picture: the samples of a virtual time are written this
// long after the wall clock has shown it, so every note is known well before it is written (the
// program adds a note when its start is due, then waits for it).
constexpr double kSoundLatencySeconds = 0.040;

// A speed of the wall clock: a virtual second takes den/num wall seconds.
struct SpeedRatio {
  int num = 1;  // speed = num / den
  int den = 1;
};
// How the wall clock runs the virtual clock: `virtualSeconds` was due at `wallSeconds`, and
// from there a virtual second takes den/num wall seconds. `waits` counts the anchors that a
// pause or a change of speed has set (the program went on after a wait of its own making);
// the other moves are the program falling behind or coming back from a key wait.
struct ClockAnchor {
  double wallSeconds = 0.0;
  double virtualSeconds = 0.0;
  SpeedRatio speed;
  int64_t waits = 0;
};

// How far an entry's place by the clock may be from its place on the current line before the
// line is drawn again: 7 ms, about four timer periods.
constexpr int64_t kResyncSamples = kToneSampleRate * 7 / 1000;
// The device's lead over the wall clock is judged from this many recent buffers (about 0.6 s).
constexpr int kOffsetWindow = 32;
// Entries waiting to be played beyond this many (a device that has stopped taking samples) are
// dropped, oldest first.
constexpr std::size_t kMaxPending = 4096;
constexpr int16_t kToneAmplitude = 6000;

// Tick `ticks` of the pacing clock sounds at stream sample `sample`; from there a tick takes
// rate * den / (ticksPerSecond * num) samples.
struct Mapping {
  int64_t ticks = 0;
  int64_t sample = 0;
  SpeedRatio speed;
  int64_t SampleAt(int64_t t) const;
};

struct ToneRenderer {
  ToneWave wave = ToneWave::kBandLimited;  // kept by RendererRestart
  std::deque<tone_schedule::Entry> pending;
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
  tone_schedule::Entry current;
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

// Takes an entry of the tone schedule to play.
void RendererAdd(ToneRenderer& r, const tone_schedule::Entry& entry);
// The wall clock's anchor has moved: later entries are placed by it.
void RendererFollowClock(ToneRenderer& r, const ClockAnchor& anchor);
// Writes the next `count` samples of the stream; the device asked for them at `wallNow`.
void RendererFill(ToneRenderer& r, int16_t* out, int64_t count, double wallNow);
// Nothing is being played or waits to be.
bool RendererIdle(const ToneRenderer& r);
// A move in a replay: the entry being played stops at once and those not yet played are dropped;
// the line is drawn again from the clock at the next entry. The stream goes on.
void RendererFlush(ToneRenderer& r);
// A fresh stream (a device opened again): the line is drawn again from the clock at the next
// entry. The clock's anchor and the wave are kept; entries not yet played are dropped.
void RendererRestart(ToneRenderer& r);

}  // namespace platform
