// How a planet looks: its picture number and its five colours, from rightId and temperature.
#pragma once

#include "viewer/core/state.h"

namespace zem {

i16 PlanetPicture();
void ApplyPlanetColours();

}  // namespace zem
