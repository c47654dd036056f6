// The demo's planet pictures: lit spheres whose attributes 1..5 are chosen for the viewer's
// planet colours, which replace a planet picture's own colours at run time. Under the cold and
// hot colours the five attributes are a ramp from dark (1) to bright (5); under the temperate
// ones 1 is a dark shadow, 2 white, 3 dark green, 4 blue and 5 light green. The "temperate"
// looks draw ocean in 4, land in 3 and 5, cloud and ice in 2 and night in 1; the others shade
// by brightness alone. Lava glows in the fixed colours 12 and 14.
#pragma once

#include <string>
#include <vector>

#include "tools/zemkit/art_raster.h"

namespace zemkit::art {

const std::vector<std::string>& PlanetLooks();
bool PlanetLookExists(const std::string& look);

std::vector<uint8_t> DrawPlanet(const std::string& look, uint32_t seed);

// The picture's own five colours for a look (shown only where the planet colours are not
// applied, as in an extracted archive).
std::array<Rgb6, 5> PlanetOwnColours(const std::string& look);

// The five colours the viewer gives a planet of temperature t, as (red, green, blue), for
// previews.
std::array<Rgb6, 5> PlanetColoursAt(int temperature);

}  // namespace zemkit::art
