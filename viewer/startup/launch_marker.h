// The hand-off marker: the launcher writes it at bytes 3 and 4 of ZEMINIT.TMP, and the viewer
// runs only when it finds exactly this value there. The one place it is defined; the kit's
// hand-off writer uses it too.
#pragma once

#include <cstdint>

namespace zem {

constexpr int16_t kLaunchMarker = 0x5A31;

}  // namespace zem
