#include "platform/common/tone_wave.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

namespace platform {
namespace {

// The band-limited step reaches this many samples each side of its edge.
constexpr int kStepReach = 16;
// Table entries per sample; the step is read between them by a straight line.
constexpr int kStepPhases = 512;
// The windowed sinc's cut-off, as a fraction of the sample rate, and its Kaiser window's shape:
// together they leave every partial above half the rate at least 80 dB down, and the partials
// below 17 kHz as they are.
constexpr double kCutoff = 0.42;
constexpr double kKaiserBeta = 8.0;

double BesselI0(double x) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; k < 50; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
    if (term < 1e-17 * sum) break;
  }
  return sum;
}

// The band-limited unit step at kStepPhases points a sample from -kStepReach to kStepReach: 0 at
// the first, 1 at the last.
struct StepTable {
  std::vector<double> step;
  StepTable() {
    const int n = 2 * kStepReach * kStepPhases;
    std::vector<double> impulse(static_cast<std::size_t>(n) + 1);
    const double windowScale = BesselI0(kKaiserBeta);
    for (int i = 0; i <= n; ++i) {
      const double x = static_cast<double>(i - n / 2) / kStepPhases;  // in samples
      const double u = x / kStepReach;
      const double window = BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - u * u)));
      const double arg = 2.0 * kCutoff * x;
      const double sinc =
          arg == 0.0 ? 1.0 : std::sin(std::numbers::pi * arg) / (std::numbers::pi * arg);
      impulse[static_cast<std::size_t>(i)] = sinc * window / windowScale;
    }
    // The running integral by the trapezoid rule, scaled to end at 1.
    step.assign(impulse.size(), 0.0);
    for (std::size_t i = 1; i < impulse.size(); ++i) {
      step[i] = step[i - 1] + 0.5 * (impulse[i - 1] + impulse[i]);
    }
    const double total = step.back();
    for (double& s : step) s /= total;
  }
  // The step at x samples from its edge.
  double At(double x) const {
    if (x <= -kStepReach) return 0.0;
    if (x >= kStepReach) return 1.0;
    const double position = (x + kStepReach) * kStepPhases;
    const auto i = static_cast<std::size_t>(position);
    const double fraction = position - static_cast<double>(i);
    if (i + 1 >= step.size()) return 1.0;
    return step[i] + fraction * (step[i + 1] - step[i]);
  }
};

const StepTable& Table() {
  static const StepTable table;
  return table;
}

}  // namespace

ToneWave ToneWaveFromEnvironment() {
  const char* setting = std::getenv("ZEM_SOUND");
  return setting != nullptr && std::strcmp(setting, "naive") == 0 ? ToneWave::kNaive
                                                                  : ToneWave::kBandLimited;
}

void WriteToneSamples(ToneWave wave, int frequencyHz, bool startsLow, int rate, int16_t amplitude,
                      int64_t from, int64_t count, int16_t* out) {
  if (frequencyHz <= 0) {
    for (int64_t i = 0; i < count; ++i) out[i] = 0;
    return;
  }
  const int64_t twiceFrequency = 2 * static_cast<int64_t>(frequencyHz);
  // Half-wave h has the first sign when it is even.
  const auto sign = [&](int64_t h) { return ((h & 1) == 0) != startsLow ? 1 : -1; };
  // A wave whose half-waves are shorter than a sample has nothing band-limited to give.
  const bool bandLimited = wave == ToneWave::kBandLimited && twiceFrequency < rate;
  const StepTable& table = Table();
  for (int64_t i = 0; i < count; ++i) {
    const int64_t k = from + i;
    const int naive = sign(FloorDiv(twiceFrequency * k, rate));
    if (!bandLimited) {
      out[i] = static_cast<int16_t>(naive * amplitude);
      continue;
    }
    // Edge j (from half-wave j - 1 to j) lies at j * rate / 2f samples. The naive wave takes the
    // new sign from the edge's sample on; the band-limited step rises over the samples around it.
    double value = naive;
    const int64_t first = FloorDiv(twiceFrequency * (k - kStepReach), rate);
    const int64_t last = FloorDiv(twiceFrequency * (k + kStepReach), rate) + 1;
    for (int64_t j = first; j <= last; ++j) {
      const double x =
          static_cast<double>(twiceFrequency * k - j * rate) / static_cast<double>(twiceFrequency);
      const double naiveStep = x >= 0.0 ? 1.0 : 0.0;
      value += 2.0 * sign(j) * (table.At(x) - naiveStep);
    }
    long level = std::lround(value * amplitude);
    if (level * naive <= 0) level = naive;
    out[i] = static_cast<int16_t>(std::clamp<long>(level, -32767, 32767));
  }
}

}  // namespace platform
