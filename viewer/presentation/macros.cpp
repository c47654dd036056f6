// Placeholder bodies: replaced by the real operations.
#include "viewer/presentation/macros.h"

namespace zem {

void RunDrawingMacro(std::string_view) {}
void PlayMusicMacro(std::string_view) {}

}  // namespace zem
