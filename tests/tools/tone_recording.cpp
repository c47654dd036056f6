/*
 * Turns a raw recording and a tone log into two lists of alternating sound and silence and walks
 * them side by side, collecting differences as text. CompareWithLog drives the work: it groups the
 * log by timing and the samples by whether they are zero, pairs the stretches by index, and has
 * SplitNotes find the notes inside a sounding one. Lengths are compared in timer periods and
 * positions are absolute sample indices. The helpers keep no state between calls. ReadRawSamples
 * stands apart and supplies the samples.
 */
#include "tests/tools/tone_recording.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace zemtest {
namespace {

constexpr double kPeriodSeconds = 2048.0 / 1193182.0;
// 2048 / 1193182 s is about 1.716 ms, so a period is about 82.39 samples. It is not a whole
// number, which is why lengths are compared with a tolerance.
constexpr double kPeriodSamples = kPeriodSeconds * kRecordingRate;
// Two log entries this close on the clock follow straight on (half a tick of the timer).
constexpr double kFollowsOnSeconds = 0.5 / 1193182.0;
// The price of one more note in the split: a little more than the spread of lengths a note's
// whole half-waves show (each is the floor or the ceiling of rate / 2f samples).
constexpr double kNotePenalty = 2.0;
// Two neighbouring notes within this ratio of each other are one note held on.
constexpr double kSameNoteRatio = 0.015;
constexpr std::size_t kReportedDifferences = 8;

// A stretch of samples of one sign, that is one half-wave, possibly cut short. The start is an
// index into the whole recording.
struct Run {
  int64_t start = 0;
  int64_t length = 0;
};

// A frequency of 0 means no pitch was measured, so it matches nothing, not even another 0. The
// ratio is taken of the larger value: 1000 and 1015 Hz match, since 15 is within 15.2.
bool SameFrequency(double a, double b) {
  return a > 0 && b > 0 && std::abs(a - b) <= kSameNoteRatio * std::max(a, b);
}

struct ExpectedNote {
  int frequencyHz = 0;
  int periods = 0;
};

// The log as stretches of notes and the silences between them.
struct Block {
  bool sounding = false;
  std::vector<ExpectedNote> notes;  // sounding
  int restPeriods = 0;              // silent: the explicit rests in it
  bool gap = false;                 // silent: holds a gap between strings too
};

// Entries are taken in log order, and each start is checked against the end of the last entry that
// had a length. A difference either way marks a gap, which puts a silent block between two notes
// even when their frequencies are equal, so these are not joined. Without a gap, 440 Hz for 6
// periods twice becomes one note of 12.
std::vector<Block> ExpectedBlocks(const std::vector<platform::headless::ToneRecord>& log) {
  std::vector<Block> blocks;
  double previousEnd = 0.0;
  // Reuses the silent block at the end or appends one, so a gap and the rests around it share a
  // block and the list keeps alternating.
  const auto silence = [&blocks]() -> Block& {
    if (blocks.empty() || blocks.back().sounding) blocks.push_back(Block{});
    return blocks.back();
  };
  for (std::size_t i = 0; i < log.size(); ++i) {
    const auto& tone = log[i];
    if (tone.periods <= 0) continue;
    if (i > 0 && std::abs(tone.startSeconds - previousEnd) >= kFollowsOnSeconds) {
      silence().gap = true;
    }
    previousEnd = tone.startSeconds + tone.periods * kPeriodSeconds;
    if (tone.frequencyHz <= 0) {
      silence().restPeriods += tone.periods;
      continue;
    }
    if (blocks.empty() || !blocks.back().sounding) {
      blocks.push_back(Block{});
      blocks.back().sounding = true;
    }
    std::vector<ExpectedNote>& notes = blocks.back().notes;
    if (!notes.empty() && notes.back().frequencyHz == tone.frequencyHz) {
      notes.back().periods += tone.periods;
    } else {
      notes.push_back({tone.frequencyHz, tone.periods});
    }
  }
  while (!blocks.empty() && !blocks.back().sounding) blocks.pop_back();
  // Neighbouring silences share a block, so one erase is enough. RecordedBlocks trims its ends the
  // same way, which makes both lists begin with sound and lets equal indices be compared.
  if (!blocks.empty() && !blocks.front().sounding) blocks.erase(blocks.begin());
  return blocks;
}

struct RecordedBlock {
  bool sounding = false;
  int64_t start = 0;
  int64_t length = 0;
};

// Trimming drops blocks but not samples, so each start still indexes the full recording and can be
// passed to SplitNotes or printed as a time.
std::vector<RecordedBlock> RecordedBlocks(const std::vector<int16_t>& samples) {
  std::vector<RecordedBlock> blocks;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const bool sounding = samples[i] != 0;
    if (blocks.empty() || blocks.back().sounding != sounding) {
      blocks.push_back({sounding, static_cast<int64_t>(i), 0});
    }
    ++blocks.back().length;
  }
  while (!blocks.empty() && !blocks.back().sounding) blocks.pop_back();
  if (!blocks.empty() && !blocks.front().sounding) blocks.erase(blocks.begin());
  return blocks;
}

double Periods(int64_t samples) {
  return static_cast<double>(samples) / kPeriodSamples;
}

// Counts each difference but keeps the text of the first eight, so the verdict does not depend on
// the cap. Ten differences give eight lines and "... 2 more".
class Differences {
 public:
  void Add(const std::string& what) {
    ++count_;
    if (count_ <= kReportedDifferences) text_ << what << '\n';
  }
  bool none() const { return count_ == 0; }
  std::string Text() const {
    std::string text = text_.str();
    if (count_ > kReportedDifferences) {
      text += "... " + std::to_string(count_ - kReportedDifferences) + " more\n";
    }
    return text;
  }

 private:
  std::size_t count_ = 0;
  std::ostringstream text_;
};

std::string At(int64_t sample) {
  std::ostringstream out;
  out.precision(3);
  out << std::fixed << static_cast<double>(sample) / kRecordingRate << " s";
  return out.str();
}

// True when `periods` heard matches `expected` at one of the speeds, within a timer period of
// that speed.
bool LengthMatches(double periods, double expected, const std::vector<double>& speeds) {
  // The tolerance applies after scaling to logged periods, so it narrows in the recording as the
  // speed rises. For 6 expected periods at speed 2, anything from 2.5 to 3.5 heard periods
  // matches.
  for (const double s : speeds) {
    if (std::abs(periods * s - expected) <= 1.0) return true;
  }
  return false;
}

}  // namespace

// Samples are read low byte first. A file that cannot be opened gives an empty list, and an odd
// last byte is dropped.
std::vector<int16_t> ReadRawSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The casts to uint8_t stop a negative char from spreading its sign bits over the other byte.
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  }
  return samples;
}

// Works on half-waves rather than samples: a dynamic program finds the cheapest split of each
// prefix, the choices are followed back from the end, and neighbours of nearly equal pitch are
// then joined. An empty range gives no notes.
std::vector<RecordedNote> SplitNotes(const std::vector<int16_t>& samples, int64_t from,
                                     int64_t to) {
  std::vector<Run> runs;
  for (int64_t i = from; i < to; ++i) {
    // The empty check comes first, so the sample before the range is not read when the range
    // starts at 0.
    if (runs.empty() || (samples[i] > 0) != (samples[i - 1] > 0)) runs.push_back({i, 0});
    ++runs.back().length;
  }
  const std::size_t m = runs.size();
  // best[j]: the cheapest split of runs [0, j); a note is runs [a, b] whose whole half-waves
  // [a, b) differ by at most a sample, with a last one [b] no longer than they are.
  std::vector<double> best(m + 1, std::numeric_limits<double>::infinity());
  std::vector<std::size_t> from_(m + 1, 0);
  best[0] = 0.0;
  // Each pass settles best[b + 1] from entries already final. The single half-wave case keeps it
  // finite, so there is a split for any input.
  for (std::size_t b = 0; b < m; ++b) {
    const double last = static_cast<double>(runs[b].length);
    // a == b: a note of one half-wave.
    if (best[b] + kNotePenalty < best[b + 1]) {
      best[b + 1] = best[b] + kNotePenalty;
      from_[b + 1] = b;
    }
    double sum = 0, sumSquares = 0;
    int64_t shortest = std::numeric_limits<int64_t>::max(), longest = 0;
    // Extends the note backwards from the half-wave before b, keeping running sums so that each
    // step costs constant time.
    for (std::size_t a = b; a-- > 0;) {
      const int64_t length = runs[a].length;
      shortest = std::min(shortest, length);
      longest = std::max(longest, length);
      // The spread can only widen as more half-waves are added, so no earlier start can work
      // either.
      if (longest - shortest > 1) break;
      sum += static_cast<double>(length);
      sumSquares += static_cast<double>(length) * static_cast<double>(length);
      // This is not a break: an earlier half-wave may be one sample longer and make room for the
      // last one.
      if (last > static_cast<double>(longest)) continue;
      const double n = static_cast<double>(b - a);
      // The middle term is the sum of squared deviations from the mean. Lengths 13, 14, 14, 13
      // give 730 - 54 * 54 / 4 = 1, so the note costs 3 with its penalty.
      const double cost = best[a] + (sumSquares - sum * sum / n) + kNotePenalty;
      if (cost < best[b + 1]) {
        best[b + 1] = cost;
        from_[b + 1] = a;
      }
    }
  }
  std::vector<RecordedNote> notes;
  // Walks back from the last note. from_[end] is below end, so the loop finishes, and the notes
  // come out last first until the reverse below.
  for (std::size_t end = m; end > 0;) {
    const std::size_t a = from_[end];
    RecordedNote note;
    note.start = runs[a].start;
    note.length = runs[end - 1].start + runs[end - 1].length - note.start;
    int64_t sum = 0;
    for (std::size_t j = a; j < end; ++j)
      note.longestHalfWave = std::max(note.longestHalfWave, runs[j].length);
    // The last half-wave may be cut short and would raise the pitch, so it is left out here. Ten
    // whole ones totalling 273 samples give 48000 * 10 / 546, about 879.1 Hz.
    for (std::size_t j = a; j + 1 < end; ++j) sum += runs[j].length;
    if (end - a > 1) {
      note.frequencyHz =
          kRecordingRate * static_cast<double>(end - 1 - a) / (2.0 * static_cast<double>(sum));
    }
    notes.push_back(note);
    end = a;
  }
  std::reverse(notes.begin(), notes.end());
  // Equal neighbours are one note held on.
  std::vector<RecordedNote> joined;
  for (const RecordedNote& note : notes) {
    if (!joined.empty() && SameFrequency(joined.back().frequencyHz, note.frequencyHz)) {
      RecordedNote& held = joined.back();
      // Counting half-waves weights each pitch by its length: 100 samples at 1000 Hz and 300 at
      // 1010 Hz join to 1007.5 Hz. This must be computed before held.length grows.
      const double halfWaves =
          static_cast<double>(held.length) * 2.0 * held.frequencyHz / kRecordingRate +
          static_cast<double>(note.length) * 2.0 * note.frequencyHz / kRecordingRate;
      held.length += note.length;
      held.frequencyHz = halfWaves * kRecordingRate / (2.0 * static_cast<double>(held.length));
      held.longestHalfWave = std::max(held.longestHalfWave, note.longestHalfWave);
    } else {
      joined.push_back(note);
    }
  }
  return joined;
}

// Differences are gathered rather than stopping at the first wrong note or rest. With no sound on
// either side the result is the same with both counts 0, so the counts show whether anything was
// compared.
Comparison CompareWithLog(const std::vector<int16_t>& samples,
                          const std::vector<platform::headless::ToneRecord>& log,
                          const CompareOptions& options) {
  Comparison result;
  Differences differences;
  const std::vector<Block> expected = ExpectedBlocks(log);
  const std::vector<RecordedBlock> recorded = RecordedBlocks(samples);
  // Needs at least one speed in the options. The fastest gives the shortest time a logged rest may
  // take.
  const double fastest = *std::max_element(options.speeds.begin(), options.speeds.end());
  std::size_t i = 0;
  for (; i < expected.size() && i < recorded.size(); ++i) {
    const Block& want = expected[i];
    const RecordedBlock& got = recorded[i];
    const std::string where = "at " + At(got.start) + " (stretch " + std::to_string(i) + ")";
    if (want.sounding != got.sounding) {
      differences.Add(where + ": " + (got.sounding ? "sound" : "silence") + " where the log has " +
                      (want.sounding ? "sound" : "silence"));
      break;
    }
    if (!want.sounding) {
      const double heard = Periods(got.length);
      ++result.restsCompared;
      bool fits = false;
      if (want.gap || options.silencesMayGrow) {
        // Only a lower bound is checked, because the wait has no logged length here. With a rest
        // of 4 periods and a fastest speed of 2, 1.5 heard periods still pass.
        fits = heard * fastest >= want.restPeriods - 1.0;
      } else {
        fits = LengthMatches(heard, want.restPeriods, options.speeds);
      }
      if (!fits) {
        differences.Add(where + ": a silence of " + std::to_string(heard) +
                        " periods where the log rests " + std::to_string(want.restPeriods) +
                        (want.gap ? " and then waits" : ""));
      }
      continue;
    }
    const std::vector<RecordedNote> notes = SplitNotes(samples, got.start, got.start + got.length);
    // With unequal counts the notes cannot be paired by index, so both pitch lists are reported
    // and the next stretch is tried. Such notes do not enter notesCompared, and a note without a
    // measured pitch shows as 0.
    if (notes.size() != want.notes.size()) {
      std::string heard;
      for (const RecordedNote& n : notes) heard += " " + std::to_string(std::lround(n.frequencyHz));
      std::string logged;
      for (const ExpectedNote& n : want.notes) logged += " " + std::to_string(n.frequencyHz);
      differences.Add(where + ": " + std::to_string(notes.size()) + " notes (" + heard +
                      " ) where the log has " + std::to_string(want.notes.size()) + " (" + logged +
                      " )");
      continue;
    }
    for (std::size_t k = 0; k < notes.size(); ++k) {
      const RecordedNote& note = notes[k];
      const ExpectedNote& logged = want.notes[k];
      ++result.notesCompared;
      const std::string which = "at " + At(note.start) + ": note " +
                                std::to_string(logged.frequencyHz) + " Hz, " +
                                std::to_string(logged.periods) + " periods";
      // A measured pitch may be off by 1%, so 880 Hz accepts 871.2 to 888.8. Without one, only the
      // length of the half-wave is tested: at 440 Hz the limit is about 55.5 samples, so 55 passes
      // and 56 is reported.
      if (note.frequencyHz > 0) {
        if (std::abs(note.frequencyHz - logged.frequencyHz) > 0.01 * logged.frequencyHz) {
          differences.Add(which + ": heard at " + std::to_string(note.frequencyHz) + " Hz");
        }
      } else if (static_cast<double>(note.longestHalfWave) >
                 kRecordingRate / (2.0 * logged.frequencyHz) + 1.0) {
        differences.Add(which + ": a half-wave of " + std::to_string(note.longestHalfWave) +
                        " samples");
      }
      // On a tie the speed listed first is kept. The note is counted at its nearest speed even if
      // its length then fails the check below.
      double bestSpeed = options.speeds.front();
      for (const double speed : options.speeds) {
        if (std::abs(Periods(note.length) * speed - logged.periods) <
            std::abs(Periods(note.length) * bestSpeed - logged.periods)) {
          bestSpeed = speed;
        }
      }
      ++result.notesAtSpeed[bestSpeed];
      if (!LengthMatches(Periods(note.length), logged.periods, options.speeds)) {
        differences.Add(which + ": heard for " + std::to_string(Periods(note.length)) + " periods");
      }
    }
  }
  // Added after the loop, so that i tells how far the pairing got.
  if (expected.size() != recorded.size()) {
    differences.Add("the recording has " + std::to_string(recorded.size()) +
                    " stretches of sound and silence, the log " + std::to_string(expected.size()) +
                    "; compared up to stretch " + std::to_string(i));
  }
  result.same = differences.none();
  result.report = differences.Text();
  return result;
}

}  // namespace zemtest
