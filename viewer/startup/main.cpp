// ZEM: the viewer program. It takes no command line; the backend linked with it is the player's.
#include "viewer/startup/startup.h"

int main() {
  platform::PlatformStartRun();
  zem::ZemMain();
}
