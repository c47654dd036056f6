// A battle file as the player's ZEM1.DAT, seen as the player sees it: its first record replayed
// through RunCombat on the headless backend with pacing off, bounded by its own limit of 2000
// steps; the final key wait answered at once; then the browser, open again, steps through the
// next records that lie in the file. One replay per input: the replay is nearly all of a run's
// time and every record goes through the same replay, so the fuzzer shapes the first one; the
// browser still reads and shows the others. The screen keeps no pixels: the replay's state, its
// draws, file reads and tones are what is fuzzed, and they do not depend on it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/platform.h"

namespace {

constexpr int kMostBattles = 3;

// Records that lie at least partly in the file, as far as the count lets the browser step; the
// browser shows record 1 whatever the count.
int BattlesToShow(const uint8_t* data, std::size_t size) {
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

  std::string keys = "P SPACE";
  for (int k = 2; k <= BattlesToShow(data, size); ++k) keys += " DOWN";
  fuzzsupport::RunViewer(keys);
  fuzzsupport::RemoveStrayFiles();
  return 0;
}
