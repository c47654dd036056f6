// Fingerprints of what a run showed and sounded, in one text form for every backend: the
// headless runner writes them for a run, the web page collects them from its run, and a test
// compares the two line by line.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A 64-bit hash of one composed frame: its 640*480 attributes and its 16 colour values.
uint64_t FrameHash(const uint8_t* attributes, const int32_t* palette);

// "hhhhhhhhhhhhhhhh s.ssssss n": the hash in 16 hex digits, the pacing clock at the present and
// the step of the replay in which it was presented (0 outside a replay's steps).
std::string FrameLogLine(const uint8_t* attributes, const int32_t* palette, double virtualSeconds,
                         int step);

// "frequency periods s.ssssss": a tone (frequency 0: a silence) as the backend was asked to
// sound it, with the pacing clock at its start.
std::string ToneLogLine(int frequencyHz, int periods, double startSeconds);

}  // namespace platform
