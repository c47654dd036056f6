// The kit's reader of picture records and of battle files: a record it accepts must be written
// back byte for byte in its image and palette, and any battle file dumped as TOML must build
// again into the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/picture_writer.h"
#include "tools/zemkit/battles_dump.h"
#include "tools/zemkit/battles_toml.h"
#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/picture_archive.h"
#include "tools/zemkit/toml_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string why;
  const auto picture = zemkit::DecodePictureRecord(data, size, why);
  if (picture) {
    const kit::Bytes record = kit::EncodePictureRecord(*picture);
    const auto again = zemkit::DecodePictureRecord(record.data(), record.size(), why);
    if (!again || again->pixels != picture->pixels || again->width != picture->width ||
        again->height != picture->height) {
      std::abort();
    }
    for (std::size_t a = 0; a < picture->palette.size(); ++a) {
      const zem::ColourTriple& x = picture->palette[a];
      const zem::ColourTriple& y = again->palette[a];
      if (x.c1 != y.c1 || x.c2 != y.c2 || x.c3 != y.c3) std::abort();
    }
  }

  // The round trip of the battle file takes its count and its first three records: every record
  // goes through the same code, and a longer file only makes each run slower.
  constexpr std::size_t kMostBytes = 2 + 3 * 100;
  const kit::Bytes file(data, data + std::min(size, kMostBytes));
  const std::string dump = zemkit::DumpBattleFile(file, "fuzz.dat");
  try {
    const kit::Bytes built =
        zemkit::BuildBattleFile(zemkit::ParseTomlText(dump, "dump"), "dump", true);
    if (built != file) std::abort();
  } catch (const zemkit::KitError& e) {
    // The dump of any file must be readable again.
    std::fprintf(stderr, "%s\n", e.what());
    std::abort();
  }
  return 0;
}
