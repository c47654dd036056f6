// The orderly end of the viewer: TOKSTUB of the current directory runs in its place, and the
// run's exit status is the companion's.
#include "viewer/startup/startup.h"

namespace zem {

void HandOffToCompanion() {
  const platform::Failure failure = platform::ReplaceProgram("TOKSTUB");
  // Only a failed replacement comes back here.
  FatalFailure(failure == platform::Failure::kNone ? platform::Failure::kFileNotFound : failure,
               "starting TOKSTUB, the program the viewer ends with: it is missing from the "
               "current folder or cannot be run");
}

}  // namespace zem
