// The audio renderer's placing of the tone schedule, against a device of the test's own making:
// buffers asked for at exact times (or a device a little slow), entries handed over when the
// pacing clock would reach them. Samples are read back as notes and gaps.
#include "platform/common/tone_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/common/tone_schedule.h"

namespace {

namespace tones = platform;
namespace schedule = platform::tone_schedule;
using schedule::kTicksPerPeriod;
using schedule::kTicksPerSecond;

constexpr int64_t kBuffer = 960;  // the SDL backend's buffer
constexpr double kRate = tones::kToneSampleRate;
constexpr double kPeriodSamples = kTicksPerPeriod * kRate / kTicksPerSecond;

struct SampleRun {
  bool sounding;
  int64_t start;
  int64_t length;
};

// A device that asks for a buffer every `spacing` wall seconds (kBuffer / kRate for an exact
// one), and a program that hands each entry over at the wall time its start is due.
class Device {
 public:
  explicit Device(double spacing = kBuffer / kRate,
                  platform::ToneWave wave = platform::ToneWave::kBandLimited)
      : spacing_(spacing) {
    renderer_.wave = wave;
    tones::RendererFollowClock(renderer_, anchor_);
  }
  // The clock's anchor: virtual `virtualSeconds` is due at wall `wallSeconds`, at `speed`.
  void Anchor(double wallSeconds, double virtualSeconds, tones::SpeedRatio speed, bool aWait) {
    anchor_.wallSeconds = wallSeconds;
    anchor_.virtualSeconds = virtualSeconds;
    anchor_.speed = speed;
    if (aWait) ++anchor_.waits;
    pendingAnchor_ = true;
  }
  // Runs the device until wall time `until`, handing over the entries due by then.
  void RunUntil(double until, std::vector<schedule::Entry>& entries) {
    while (wall_ < until) {
      if (pendingAnchor_) {
        tones::RendererFollowClock(renderer_, anchor_);
        pendingAnchor_ = false;
      }
      while (!entries.empty() && Due(entries.front()) <= wall_) {
        tones::RendererAdd(renderer_, entries.front());
        entries.erase(entries.begin());
      }
      std::vector<int16_t> buffer(kBuffer);
      tones::RendererFill(renderer_, buffer.data(), kBuffer, wall_);
      samples_.insert(samples_.end(), buffer.begin(), buffer.end());
      wall_ += spacing_;
    }
  }
  std::vector<SampleRun> Runs() const {
    std::vector<SampleRun> runs;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
      const bool sounding = samples_[i] != 0;
      if (runs.empty() || runs.back().sounding != sounding) {
        runs.push_back({sounding, static_cast<int64_t>(i), 0});
      }
      ++runs.back().length;
    }
    return runs;
  }
  std::vector<SampleRun> Sounding() const {
    std::vector<SampleRun> sounding;
    for (const SampleRun& run : Runs()) {
      if (run.sounding) sounding.push_back(run);
    }
    return sounding;
  }
  double wall() const { return wall_; }
  const std::vector<int16_t>& samples() const { return samples_; }
  // A move in a replay: the sound stops and what was handed over is dropped.
  void Flush() { platform::RendererFlush(renderer_); }

 private:
  double Due(const schedule::Entry& e) const {
    const double virtualSeconds = static_cast<double>(e.startTicks) / kTicksPerSecond;
    return anchor_.wallSeconds +
           (virtualSeconds - anchor_.virtualSeconds) * anchor_.speed.den / anchor_.speed.num;
  }
  double spacing_;
  double wall_ = 0.0;
  tones::ClockAnchor anchor_;
  bool pendingAnchor_ = false;
  tones::ToneRenderer renderer_;
  std::vector<int16_t> samples_;
};

// A string of `notes` notes of `periods` periods from `startSeconds` on the clock, each followed
// by a rest of `rest` periods when `rest` is above 0.
void AddString(std::vector<schedule::Entry>& entries, double startSeconds, int notes, int periods,
               int rest = 0) {
  int64_t at = std::llround(startSeconds * kTicksPerSecond);
  for (int i = 0; i < notes; ++i) {
    entries.push_back({at, periods * kTicksPerPeriod, 440 + 110 * (i % 3)});
    at += periods * kTicksPerPeriod;
    if (rest > 0) {
      entries.push_back({at, rest * kTicksPerPeriod, 0});
      at += rest * kTicksPerPeriod;
    }
  }
}

int64_t Samples(double seconds) {
  return std::llround(seconds * kRate);
}

TEST(ToneRenderer, StringsAreWholeRestsExactAndTheGapIsTheClocksGapLatencyBehind) {
  Device device;
  std::vector<schedule::Entry> entries;
  AddString(entries, 1.0, 5, 6);     // 30 periods back to back
  AddString(entries, 1.2, 3, 4, 1);  // staccato: 4 periods sounding, 1 silent
  device.RunUntil(2.0, entries);
  const std::vector<SampleRun> sounding = device.Sounding();
  ASSERT_EQ(sounding.size(), 4u);
  // Played a latency after the clock has it (the device asks exactly on time).
  EXPECT_NEAR(sounding[0].start, Samples(1.0 + tones::kSoundLatencySeconds), 1);
  EXPECT_NEAR(sounding[0].length, 30 * kPeriodSamples, 1);
  // The gap between the strings is the clock's, to the sample.
  EXPECT_NEAR(sounding[1].start - (sounding[0].start + sounding[0].length),
              Samples(1.2 - 1.0) - 30 * kPeriodSamples, 1);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_NEAR(sounding[i].length, 4 * kPeriodSamples, 1) << i;
  EXPECT_NEAR(sounding[2].start - (sounding[1].start + sounding[1].length), kPeriodSamples, 1);
}

TEST(ToneRenderer, ANoteHandedOverLateIsPlayedWholeAtOnce) {
  Device device;
  std::vector<schedule::Entry> none;
  device.RunUntil(1.0, none);
  // The program comes back from a long stall: a note due half a second ago.
  std::vector<schedule::Entry> late = {
      {std::llround(0.5 * kTicksPerSecond), 20 * kTicksPerPeriod, 880}};
  const double handedOver = device.wall();
  device.RunUntil(1.5, late);
  const std::vector<SampleRun> sounding = device.Sounding();
  ASSERT_EQ(sounding.size(), 1u);
  EXPECT_NEAR(sounding[0].length, 20 * kPeriodSamples, 1);
  EXPECT_EQ(sounding[0].start, Samples(handedOver));  // the first sample of that buffer
}

TEST(ToneRenderer, AMoveInAReplayStopsTheNoteAtOnceAndTheNextIsPlacedByTheNewClock) {
  Device device;
  std::vector<schedule::Entry> entries = {
      {std::llround(1.0 * kTicksPerSecond), 100 * kTicksPerPeriod, 440}};
  device.RunUntil(1.1, entries);
  // Back to virtual 0.5 at wall 1.1: a note of 6 periods at 0.6 comes after.
  const double moved = device.wall();
  device.Flush();
  device.Anchor(moved, 0.5, {1, 1}, true);
  std::vector<schedule::Entry> after = {
      {std::llround(0.6 * kTicksPerSecond), 6 * kTicksPerPeriod, 880}};
  device.RunUntil(2.0, after);
  const std::vector<SampleRun> sounding = device.Sounding();
  ASSERT_EQ(sounding.size(), 2u);
  // The long note ends with the samples already written when the move came.
  EXPECT_LE(sounding[0].start + sounding[0].length, Samples(moved));
  EXPECT_LT(sounding[0].length, 100 * kPeriodSamples);
  EXPECT_NEAR(sounding[1].length, 6 * kPeriodSamples, 1);
  EXPECT_NEAR(sounding[1].start, Samples(moved + 0.1 + platform::kSoundLatencySeconds), 2);
}

TEST(ToneRenderer, APauseInsideAStringCutsItAtANoteAndTheRestComesWholeAfterIt) {
  Device device;
  std::vector<schedule::Entry> entries;
  AddString(entries, 1.0, 10, 6);
  // Paused at wall (and virtual) 1.1 while the string is heard; two seconds later the clock goes
  // on from there.
  device.RunUntil(1.1, entries);
  device.Anchor(3.1, 1.1, {1, 1}, true);
  device.RunUntil(4.0, entries);
  const std::vector<SampleRun> sounding = device.Sounding();
  ASSERT_EQ(sounding.size(), 2u);
  const double note = 6 * kPeriodSamples;
  const int before = static_cast<int>(std::lround(static_cast<double>(sounding[0].length) / note));
  EXPECT_GE(before, 1);
  EXPECT_NEAR(sounding[0].length, before * note, 1);
  EXPECT_NEAR(sounding[1].length, (10 - before) * note, 1);
  // The first note after the pause is placed by the clock: due at 3.1 + (its start - 1.1).
  const double start = 1.0 + before * 6 * 2048.0 / kTicksPerSecond;
  EXPECT_NEAR(sounding[1].start, Samples(3.1 + (start - 1.1) + tones::kSoundLatencySeconds), 2);
}

TEST(ToneRenderer, AfterAChangeOfSpeedInsideAStringEveryNoteIsWholeAtItsRate) {
  struct Case {
    tones::SpeedRatio speed;
    bool whole;  // the string stays one stretch of sound
  };
  const Case cases[] = {{{1, 2}, true}, {{2, 1}, false}, {{4, 1}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed.num * 10 / c.speed.den);
    Device device;
    std::vector<schedule::Entry> entries;
    AddString(entries, 1.0, 12, 6);
    // The speed changes while the string is heard.
    device.RunUntil(1.05, entries);
    device.Anchor(device.wall(), device.wall(), c.speed, true);
    device.RunUntil(4.0, entries);
    const std::vector<SampleRun> sounding = device.Sounding();
    if (c.whole) {
      EXPECT_EQ(sounding.size(), 1u) << "the string was cut";
    }
    // Every stretch holds whole notes: first some at 1x, then the others at the new rate.
    const double note = 6 * kPeriodSamples;
    const double atNewRate = note * c.speed.den / c.speed.num;
    double total = 0;
    for (const SampleRun& run : sounding) total += static_cast<double>(run.length);
    const double faster = (total - 12 * note) / (atNewRate - note);
    EXPECT_NEAR(faster, std::round(faster), 0.05) << "a note was cut short";
    EXPECT_GE(faster, 1.0);
    EXPECT_LE(faster, 11.0);
    for (std::size_t i = 1; i < sounding.size(); ++i) {
      const int64_t gap = sounding[i].start - (sounding[i - 1].start + sounding[i - 1].length);
      EXPECT_LE(gap, Samples(tones::kSoundLatencySeconds) + kBuffer)
          << "a gap longer than a latency";
    }
  }
}

TEST(ToneRenderer, ADeviceSlowerThanTheClockCatchesUpInTheGapsWithoutJoiningStrings) {
  Device device(1.05 * kBuffer / kRate);  // 5% slow
  std::vector<schedule::Entry> entries;
  // Strings of 100 ms with gaps of 20 ms: the device loses 6 ms every string.
  for (int i = 0; i < 40; ++i) AddString(entries, 1.0 + 0.12 * i, 10, 6);
  device.RunUntil(8.0, entries);
  const std::vector<SampleRun> sounding = device.Sounding();
  ASSERT_EQ(sounding.size(), 40u);
  const int64_t clockGap = Samples(0.12) - static_cast<int64_t>(60 * kPeriodSamples);
  for (std::size_t i = 0; i < sounding.size(); ++i) {
    EXPECT_NEAR(sounding[i].length, 60 * kPeriodSamples, 1) << i;
    if (i == 0) continue;
    const int64_t gap = sounding[i].start - (sounding[i - 1].start + sounding[i - 1].length);
    EXPECT_GE(gap, clockGap / 2 - 1) << i;
  }
  // Stream sample S is asked for at wall 1.05 S / rate. The sound lags behind its clock time by
  // a latency and the device's drift over the buffers it is judged by, and no more as it goes on.
  const auto lag = [&](int i) {
    return 1.05 * static_cast<double>(sounding[i].start) / kRate - (1.0 + 0.12 * i);
  };
  EXPECT_LT(lag(20),
            tones::kSoundLatencySeconds + 0.05 * tones::kOffsetWindow * kBuffer / kRate + 0.01);
  EXPECT_NEAR(lag(39), lag(20), 0.01);
}

// The power spectrum of `samples` under a four-term Blackman-Harris window (side lobes 92 dB
// down), by a radix-2 FFT; the length is a power of two.
std::vector<double> PowerSpectrum(const std::vector<int16_t>& samples) {
  const std::size_t n = samples.size();
  std::vector<std::complex<double>> x(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double p = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
    const double w =
        0.35875 - 0.48829 * std::cos(p) + 0.14128 * std::cos(2 * p) - 0.01168 * std::cos(3 * p);
    x[i] = w * samples[i];
  }
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (std::size_t length = 2; length <= n; length <<= 1) {
    const std::complex<double> step =
        std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(length));
    for (std::size_t start = 0; start < n; start += length) {
      std::complex<double> w = 1.0;
      for (std::size_t k = 0; k < length / 2; ++k, w *= step) {
        const std::complex<double> a = x[start + k], b = x[start + k + length / 2] * w;
        x[start + k] = a + b;
        x[start + k + length / 2] = a - b;
      }
    }
  }
  std::vector<double> power(n / 2 + 1);
  for (std::size_t k = 0; k <= n / 2; ++k) power[k] = std::norm(x[k]);
  return power;
}

// How far below the fundamental (in dB) lies all the energy below half the rate that is not a
// harmonic of `frequencyHz`, in the steady middle of one long note.
double InharmonicBelowFundamentalDb(platform::ToneWave wave, int frequencyHz) {
  Device device(kBuffer / kRate, wave);
  std::vector<schedule::Entry> entries = {
      {kTicksPerSecond, 700 * kTicksPerPeriod, frequencyHz}};  // 1.2 s from 1 s on the clock
  device.RunUntil(3.0, entries);
  const std::vector<SampleRun> sounding = device.Sounding();
  EXPECT_EQ(sounding.size(), 1u);
  if (sounding.empty()) return 0.0;
  constexpr std::size_t kLength = 1 << 15;
  const auto from = device.samples().begin() + sounding[0].start + 8000;
  const std::vector<double> power = PowerSpectrum(std::vector<int16_t>(from, from + kLength));
  const double binHz = kRate / kLength;
  constexpr double kBandBins = 6;  // the window's main lobe is 4 bins each side
  double fundamental = 0, inharmonic = 0;
  for (std::size_t k = 0; k < power.size(); ++k) {
    const double harmonic = std::round(static_cast<double>(k) * binHz / frequencyHz);
    const bool near =
        std::abs(static_cast<double>(k) - harmonic * frequencyHz / binHz) <= kBandBins;
    if (near && harmonic == 1) fundamental += power[k];
    if (!near) inharmonic += power[k];
  }
  return 10.0 * std::log10(fundamental / inharmonic);
}

TEST(ToneWave, NothingFoldsBackBelowHalfTheRateAndTheNaiveWaveShowsWhyItMatters) {
  // 3951 Hz is the highest note the music reaches (B of octave 5, in the destruction music after
  // a fighter strike); 3136 Hz, G of octave 5, is the fighter strike's own.
  for (const int frequency : {3951, 3136}) {
    SCOPED_TRACE(frequency);
    EXPECT_GE(InharmonicBelowFundamentalDb(platform::ToneWave::kBandLimited, frequency), 50.0);
    // The measure sees the folding of the naive wave.
    EXPECT_LT(InharmonicBelowFundamentalDb(platform::ToneWave::kNaive, frequency), 30.0);
  }
}

TEST(ToneWave, EveryNoteKeepsTheNaiveWavesSignsSoItsLengthAndPitchStay) {
  // Every sample has the naive wave's sign and no sample of a note is 0, for every note the
  // music reaches, starting high or low, from any sample.
  for (const int frequency : {65,   87,   98,   110,  123,  523,  699,  784,  880,  988,
                              1047, 1397, 1568, 1760, 1976, 2093, 2794, 3136, 3520, 3951}) {
    for (const bool startsLow : {false, true}) {
      std::vector<int16_t> naive(4000), band(4000);
      platform::WriteToneSamples(platform::ToneWave::kNaive, frequency, startsLow, 48000, 6000, 0,
                                 4000, naive.data());
      platform::WriteToneSamples(platform::ToneWave::kBandLimited, frequency, startsLow, 48000,
                                 6000, 0, 4000, band.data());
      // The same samples written in two pieces.
      std::vector<int16_t> pieces(4000);
      platform::WriteToneSamples(platform::ToneWave::kBandLimited, frequency, startsLow, 48000,
                                 6000, 0, 1234, pieces.data());
      platform::WriteToneSamples(platform::ToneWave::kBandLimited, frequency, startsLow, 48000,
                                 6000, 1234, 4000 - 1234, pieces.data() + 1234);
      int wrongSign = 0;
      for (std::size_t i = 0; i < naive.size(); ++i) {
        if (band[i] == 0 || (band[i] > 0) != (naive[i] > 0)) ++wrongSign;
      }
      EXPECT_EQ(wrongSign, 0) << frequency << (startsLow ? " low" : " high");
      EXPECT_EQ(pieces, band) << frequency;
      EXPECT_EQ(naive[0], startsLow ? -6000 : 6000);
    }
  }
}

}  // namespace
