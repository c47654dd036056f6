// What the parts of the headless backend reset when a run starts.
#pragma once

namespace platform::headless::internal {

void ResetKeys();
void ResetTones();

}  // namespace platform::headless::internal
