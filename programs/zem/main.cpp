// ZEM: the viewer program. It answers --help and --version and ignores any other command line;
// the backend linked with it is the player's. Its screen keeps its pixels, as the platform does by
// default (only tools turn them off). The replay controller takes the moves in a replay from the
// window's keys.
#include "platform/platform.h"
#include "tools/replay/replay_controller.h"
#include "viewer/startup/command_line.h"
#include "viewer/startup/startup.h"

int main(int argc, char** argv) {
  if (const auto status = zem::AnswerCommandLine(argc, argv)) return *status;
  replay::InstallController();
  platform::PlatformStartRun();
  zem::ZemMain();
}
