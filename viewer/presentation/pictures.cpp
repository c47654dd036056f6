// Placeholder bodies: replaced by the real operations.
#include "viewer/presentation/pictures.h"

namespace zem {

void DrawPicture(i16, i16, i16, i16, i16, i16) {}

}  // namespace zem
