// The demo's ship hulls: top views, nose to the right, drawn on the picture area.
#pragma once

#include <string>
#include <vector>

#include "tools/zemkit/art_raster.h"

namespace zemkit::art {

// The names of the hull designs, in a fixed order.
const std::vector<std::string>& HullNames();
bool HullExists(const std::string& name);

// The attributes of a ship picture of that hull (kWidth x kHeight). `variant` changes small
// things (window rows, stripes) so two ships of one hull differ.
std::vector<uint8_t> DrawShip(const std::string& hull, uint32_t variant);

}  // namespace zemkit::art
