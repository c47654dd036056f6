// ZEM: the viewer program. It takes no command line; the backend linked with it is the player's.
// Its screen keeps its pixels, as the platform does by default (only tools turn them off). The
// replay controller takes the moves in a replay from the window's keys.
#include "platform/platform.h"
#include "tools/replay/replay_controller.h"
#include "viewer/startup/startup.h"

int main() {
  replay::InstallController();
  platform::PlatformStartRun();
  zem::ZemMain();
}
