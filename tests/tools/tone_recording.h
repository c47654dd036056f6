// A recording of the player's sound (mono, signed 16-bit) taken apart into notes and silences,
// and compared with the headless tone log of the same run.
//
// The recording is cut into sounding stretches (no sample 0) and silences (every sample 0).
// A sounding stretch is split into notes at the sign changes: the tone generator starts every
// note with a whole half-wave of the sign opposite to the sample before it, so a note is a run of
// half-waves of one length (to a sample) ending in one that may be cut short. The split that
// needs the fewest notes for half-waves of steady lengths wins. A note too short for a whole
// half-wave has no measurable pitch; it is checked to be no longer than the expected half-wave.
//
// The log is grouped the same way: notes that follow straight on form one stretch, with equal
// neighbours joined (two equal notes back to back sound as one); explicit rests and the gaps
// between strings are the silences.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

namespace zemtest {

constexpr double kRecordingRate = 48000.0;

std::vector<int16_t> ReadRawSamples(const std::string& path);

struct RecordedNote {
  int64_t start = 0;         // first sample
  int64_t length = 0;        // samples
  double frequencyHz = 0.0;  // 0 when no whole half-wave was heard
  int64_t longestHalfWave = 0;
};

// The notes of samples [from, to), which hold no 0.
std::vector<RecordedNote> SplitNotes(const std::vector<int16_t>& samples, int64_t from, int64_t to);

struct CompareOptions {
  // The speeds the notes may have been played at: a note of p periods lasts p / s periods.
  std::vector<double> speeds = {1.0};
  // Silences may be longer than the log has them (the player paused).
  bool silencesMayGrow = false;
};

struct Comparison {
  bool same = false;
  int notesCompared = 0;
  int restsCompared = 0;
  // How many notes were heard at each speed of the options (the speed that fits best).
  std::map<double, int> notesAtSpeed;
  std::string report;  // what differed, the first few of each kind
};

Comparison CompareWithLog(const std::vector<int16_t>& samples,
                          const std::vector<platform::headless::ToneRecord>& log,
                          const CompareOptions& options = {});

}  // namespace zemtest
