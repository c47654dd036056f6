// The start-up over arbitrary launcher files: input = PATH.DAT's length (2 bytes), PATH.DAT,
// then ZEMINIT.TMP. A whole viewer run on the headless backend: the start-up, and when the marker
// is right the browser's first screen, until the key script runs out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"

namespace {

// The run must stay inside the scratch directory: a prefix that is absolute or climbs out has
// its separators taken away.
std::string Contained(std::string path) {
  if ((!path.empty() && path[0] == '/') || path.find("..") != std::string::npos) {
    for (char& c : path) {
      if (c == '/') c = '_';
    }
  }
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const fuzzsupport::ScratchScope scope;
  fuzzsupport::Reader in(data, size);
  const auto pathLength = static_cast<uint16_t>(in.Take16());
  fuzzsupport::WriteBytes("PATH.DAT", Contained(std::string(in.TakeBytes(pathLength))));
  const std::string_view handoff = in.Rest();
  fuzzsupport::WriteBytes("ZEMINIT.TMP", handoff);
  fuzzsupport::WriteBytes("data/ZEMINIT.TMP", handoff);

  fuzzsupport::RunViewer("");
  fuzzsupport::RemoveStrayFiles();
  return 0;
}
