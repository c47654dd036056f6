// A battle file as the player's ZEM1.DAT, its first records replayed through the browser and
// RunCombat on the headless backend with pacing off. Every battle is bounded by its own limit of
// 2000 steps; the final key wait of each is answered at once. The screen keeps no pixels: the
// replay's state, its draws, file reads and tones are what is fuzzed, and they do not depend on it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/platform.h"
#include "tools/headless/headless_runner.h"

namespace {

constexpr int kMostBattles = 3;

// Records that lie at least partly in the file, as far as the count lets the browser step; the
// browser shows record 1 whatever the count.
int BattlesToPlay(const uint8_t* data, std::size_t size) {
  fuzzsupport::Reader in(data, size);
  const int count = in.Take16();
  const int inFile = size > 2 ? static_cast<int>((size - 2 + 99) / 100) : 0;
  return std::clamp(std::min(count, inFile), 1, kMostBattles);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const fuzzsupport::ScratchScope scope;
  platform::SetPixelsKept(false);
  fuzzsupport::WriteBytes("ZEM1.DAT", data, size);

  runner::HeadlessOptions options;
  options.pacing = platform::pacing::Mode::kOff;
  options.keys = "P SPACE";
  for (int k = 2; k <= BattlesToPlay(data, size); ++k) options.keys += " DOWN P SPACE";
  runner::RunHeadless(options);
  fuzzsupport::RemoveStrayFiles();
  return 0;
}
