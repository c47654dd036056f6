// Placeholder bodies: replaced by the real operations.
#include "viewer/battles/planet.h"

namespace zem {

i16 PlanetPicture() {
  return 1;
}
void ApplyPlanetColours() {}

}  // namespace zem
