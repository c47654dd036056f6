// zemkit check over a game folder made of the input: the player (2 bytes), PATH.DAT's length
// (1 byte) and PATH.DAT, the length (2 bytes) and bytes of a picture archive, of a font, then the
// player's battle file. Whatever the files hold, the check ends with findings and writes
// nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tools/zemkit/game_check.h"
#include "tools/zemkit/kit_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const fuzzsupport::ScratchScope scope;
  fuzzsupport::Reader in(data, size);
  const zem::i16 player = in.Take16();
  const std::string_view pathDat = in.TakeBytes(in.Take8());
  fuzzsupport::WriteBytes("PATH.DAT", pathDat);
  fuzzsupport::WriteBytes("RESOURCE.PLN", in.TakeBytes(static_cast<uint16_t>(in.Take16())));
  fuzzsupport::WriteBytes("TECH.MOF", in.TakeBytes(static_cast<uint16_t>(in.Take16())));
  // The battle file lands where PATH.DAT says when that is a folder of the scratch directory.
  const std::string battles = "ZEM" + std::to_string(player) + ".DAT";
  const std::string prefix(pathDat);
  const bool inside = prefix.empty() || prefix == "data/";
  fuzzsupport::WriteBytes(inside ? prefix + battles : battles, in.Rest());
  try {
    const auto findings = zemkit::CheckGameFolder({scope.path(), std::nullopt, player});
    for (const auto& finding : findings) {
      if (zemkit::FormatFinding(finding).empty()) std::abort();
    }
  } catch (const zemkit::KitError&) {
    std::abort();  // the scratch directory is a folder
  }
  fuzzsupport::RemoveStrayFiles();
  return 0;
}
