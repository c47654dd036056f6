#pragma once

namespace zem {

// Markers, the range line and both sides' figures; sets distance.
void UpdateStatus();

}  // namespace zem
