// The square wave of one note, sample by sample, as every sound path writes it (the window's
// audio callback, the video's sound track, the page).
//
// Sample k of a note of frequency f lies in half-wave floor(2fk / rate); even half-waves have the
// note's first sign. That is the naive wave: its edges fall on whole samples, so its partials
// above half the sample rate fold back as tones of their own (a 3136 Hz note's fold back to 7.2,
// 13.5 and 19.8 kHz).
//
// The band-limited wave (the default) is the same wave with every edge replaced by a
// band-limited step placed at the edge's exact time (a table of the step's residual: the
// integral of a Kaiser-windowed sinc reaching 16 samples each side, cut off below half the
// rate). The wave is taken as running on before and after the note, and the note's samples are
// cut out of it: the note starts and stops on the samples the naive wave does, and the samples
// around it stay exactly what they were (silence stays 0).
//
// Each sample keeps the sign the naive wave has there, with at least 1 of magnitude: the
// band-limited wave passes 0 at its edges, between the same two samples as the naive one, so
// this touches only a sample within a hair of an edge, and the sign changes of every note (from
// which its pitch and its length are read back) stay on the samples of the naive wave.
#pragma once

#include <cstdint>

namespace platform {

enum class ToneWave {
  kBandLimited,  // the default
  kNaive,        // ZEM_SOUND=naive
};

// The wave asked for by ZEM_SOUND in the environment: "naive" gives the naive wave, anything
// else (or nothing) the band-limited one.
ToneWave ToneWaveFromEnvironment();

// Writes samples [from, from + count) of a note of `frequencyHz` (0: silence) that starts at its
// sample 0 with a positive half-wave, or a negative one when `startsLow`, at `rate` samples per
// second and `amplitude` (the naive wave's level).
// Integer division rounded towards minus infinity (places before a note's or a line's start).
inline int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

void WriteToneSamples(ToneWave wave, int frequencyHz, bool startsLow, int rate, int16_t amplitude,
                      int64_t from, int64_t count, int16_t* out);

}  // namespace platform
