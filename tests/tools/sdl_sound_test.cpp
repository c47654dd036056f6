// The player's tone generator, recorded: the beam sound, a torpedo launch and the beam sound
// again are played through the SDL backend with the disk audio driver, and the raw samples are
// taken apart into notes (frequency from the sign changes, duration from the run lengths).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"
#include "tests/tools/child_process.h"

namespace {

#ifdef ZEM_SOUND_RECORDER_PATH

// The format the backend opens: 48000 samples per second, mono, signed 16-bit.
constexpr double kSampleRate = 48000.0;
constexpr double kPeriodSamples = 2048.0 / 1193182.0 * kSampleRate;

struct SampleRun {
  bool sounding = false;  // a square wave (no sample is 0) or silence (every sample is 0)
  std::size_t start = 0;
  std::size_t length = 0;
};

std::vector<int16_t> ReadSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  }
  return samples;
}

std::vector<SampleRun> SplitRuns(const std::vector<int16_t>& samples) {
  std::vector<SampleRun> runs;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const bool sounding = samples[i] != 0;
    if (runs.empty() || runs.back().sounding != sounding) runs.push_back({sounding, i, 0});
    ++runs.back().length;
  }
  return runs;
}

// Positions where the wave changes sign, within a sounding run.
std::vector<double> SignChanges(const std::vector<int16_t>& samples, const SampleRun& run) {
  std::vector<double> changes;
  for (std::size_t i = run.start + 1; i < run.start + run.length; ++i) {
    if ((samples[i] > 0) != (samples[i - 1] > 0)) changes.push_back(static_cast<double>(i));
  }
  return changes;
}

// Least-squares line through (k, changes[k]) for k in [from, to): the half-wave length and
// the sum of squared residuals.
struct Fit {
  double halfWave = 0.0;
  double residual = 0.0;
};
Fit FitHalfWaves(const std::vector<double>& changes, std::size_t from, std::size_t to) {
  const double n = static_cast<double>(to - from);
  double sumK = 0, sumP = 0, sumKK = 0, sumKP = 0;
  for (std::size_t k = from; k < to; ++k) {
    const double kk = static_cast<double>(k - from);
    sumK += kk;
    sumP += changes[k];
    sumKK += kk * kk;
    sumKP += kk * changes[k];
  }
  Fit fit;
  fit.halfWave = (n * sumKP - sumK * sumP) / (n * sumKK - sumK * sumK);
  const double offset = (sumP - fit.halfWave * sumK) / n;
  for (std::size_t k = from; k < to; ++k) {
    const double e = changes[k] - (offset + fit.halfWave * static_cast<double>(k - from));
    fit.residual += e * e;
  }
  return fit;
}

double Frequency(const Fit& fit) {
  return kSampleRate / (2.0 * fit.halfWave);
}

struct Note {
  double frequencyHz = 0.0;
  double periods = 0.0;  // duration in timer periods
};

Note OneNote(const std::vector<int16_t>& samples, const SampleRun& run) {
  const std::vector<double> changes = SignChanges(samples, run);
  if (changes.size() < 3) return {};
  return {Frequency(FitHalfWaves(changes, 0, changes.size())),
          static_cast<double>(run.length) / kPeriodSamples};
}

// A sounding run that holds `count` notes back to back (2 or 3): the splits are where
// straight lines fit the sign changes best.
std::vector<Note> SplitNotes(const std::vector<int16_t>& samples, const SampleRun& run, int count) {
  const std::vector<double> changes = SignChanges(samples, run);
  const std::size_t n = changes.size();
  constexpr std::size_t kMinChanges = 3;
  if (n < kMinChanges * static_cast<std::size_t>(count)) return {};
  std::vector<std::size_t> best;
  double bestResidual = INFINITY;
  const auto residual = [&](std::size_t from, std::size_t to) {
    return FitHalfWaves(changes, from, to).residual;
  };
  for (std::size_t a = kMinChanges; a + kMinChanges <= n; ++a) {
    if (count == 2) {
      const double r = residual(0, a) + residual(a, n);
      if (r < bestResidual) bestResidual = r, best = {0, a, n};
      continue;
    }
    for (std::size_t b = a + kMinChanges; b + kMinChanges <= n; ++b) {
      const double r = residual(0, a) + residual(a, b) + residual(b, n);
      if (r < bestResidual) bestResidual = r, best = {0, a, b, n};
    }
  }
  // Each note reaches from the middle of the sign changes either side of its boundaries.
  std::vector<Note> notes;
  for (std::size_t i = 0; i + 1 < best.size(); ++i) {
    const double from =
        i == 0 ? static_cast<double>(run.start) : (changes[best[i] - 1] + changes[best[i]]) / 2.0;
    const double to = i + 2 == best.size()
                          ? static_cast<double>(run.start + run.length)
                          : (changes[best[i + 1] - 1] + changes[best[i + 1]]) / 2.0;
    notes.push_back(
        {Frequency(FitHalfWaves(changes, best[i], best[i + 1])), (to - from) / kPeriodSamples});
  }
  return notes;
}

void ExpectNote(const Note& note, double frequencyHz, double periods, const char* what) {
  EXPECT_NEAR(note.frequencyHz, frequencyHz, frequencyHz * 0.01) << what;
  EXPECT_NEAR(note.periods, periods, 1.0) << what;
}

TEST(SdlSound, BeamAndTorpedoSoundsHaveTheirPitchesAndLengths) {
  zemtest::TempDir dir;
  const std::string recording = dir.File("tones.raw");
  const zemtest::ChildEnd end = zemtest::RunChild(
      {ZEM_SOUND_RECORDER_PATH}, dir.path(),
      {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + recording}, 60.0, dir.File("recorder.log"));
  ASSERT_TRUE(end.exited && end.status == 0) << "recorder did not end with status 0";

  const std::vector<int16_t> samples = ReadSamples(recording);
  std::vector<SampleRun> runs = SplitRuns(samples);
  std::vector<std::size_t> sounding;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].sounding) sounding.push_back(i);
  }
  // The strings follow each other on the pacing clock with nothing in between: A, B and F
  // back to back; then A; B; and, after a silence, the long tone.
  ASSERT_EQ(sounding.size(), 4u);

  // Normal articulation: A and B 6 periods each, no gap between them. The torpedo sound sets
  // staccato: 4 periods of F in octave 3, then 1 period of silence.
  const std::vector<Note> first = SplitNotes(samples, runs[sounding[0]], 3);
  ASSERT_EQ(first.size(), 3u);
  ExpectNote(first[0], 1760, 6, "first beam note");
  ExpectNote(first[1], 1976, 6, "second beam note");
  ExpectNote(first[2], 699, 4, "torpedo note");
  // Together exact to the sample: the fractions of each note carry into the next.
  EXPECT_NEAR(static_cast<double>(runs[sounding[0]].length), 16 * kPeriodSamples, 1.0);
  EXPECT_NEAR(static_cast<double>(runs[sounding[0] + 1].length), kPeriodSamples, 1.0);

  // The beam sound again, now staccato: 4 periods, a silent period, 4 periods, a silent period.
  EXPECT_EQ(sounding[1], sounding[0] + 2);
  ExpectNote(OneNote(samples, runs[sounding[1]]), 1760, 4, "first staccato beam note");
  EXPECT_NEAR(static_cast<double>(runs[sounding[1] + 1].length), kPeriodSamples, 1.0);
  EXPECT_EQ(sounding[2], sounding[1] + 2);
  ExpectNote(OneNote(samples, runs[sounding[2]]), 1976, 4, "second staccato beam note");
  // Its silent period and the 20 silent periods played after it.
  EXPECT_NEAR(static_cast<double>(runs[sounding[2] + 1].length), 21 * kPeriodSamples, 1.0);

  // A long tone shows the pitch to a fraction of a hertz and the length to the sample.
  const Note longTone = OneNote(samples, runs[sounding[3]]);
  EXPECT_NEAR(longTone.frequencyHz, 1760.0, 0.5);
  EXPECT_NEAR(static_cast<double>(runs[sounding[3]].length), 1000 * kPeriodSamples, 1.0);
}

#else

TEST(SdlSound, NeedsTheSdlBackend) {
  GTEST_SKIP() << "built without the SDL backend";
}

#endif  // ZEM_SOUND_RECORDER_PATH

}  // namespace
