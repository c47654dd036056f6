// ZEM: the viewer program. It takes no command line; the backend linked with it is the player's.
// Its screen keeps its pixels, as the platform does by default (only tools turn them off).
#include "platform/platform.h"
#include "viewer/startup/startup.h"

int main() {
  platform::PlatformStartRun();
  zem::ZemMain();
}
