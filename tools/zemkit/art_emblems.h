// The players' emblems (distinct embossed symbols with a gold rim) and the wreck picture.
#pragma once

#include <string>
#include <vector>

#include "tools/zemkit/art_raster.h"

namespace zemkit::art {

const std::vector<std::string>& EmblemSymbols();
bool EmblemSymbolExists(const std::string& symbol);
std::vector<uint8_t> DrawEmblem(const std::string& symbol);

// A burnt-out hull broken in pieces: charred in the fixed near-black 13, the pieces' lit faces
// in 3..5, glowing edges and fires in 12, 14 and 15. At the end of a battle it is drawn without
// colours of its own, so 3..5 show in whatever colours the screen holds then.
std::vector<uint8_t> DrawWreck(uint32_t seed);

}  // namespace zemkit::art
