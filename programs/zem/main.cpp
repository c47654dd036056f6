// ZEM: the viewer program. It answers --help and --version and ignores any other command line;
// the backend linked with it is the player's.
// Its screen always keeps its pixels (only tools turn them off).
#include "platform/platform.h"
#include "viewer/startup/command_line.h"
#include "viewer/startup/startup.h"

int main(int argc, char** argv) {
  if (const auto status = zem::AnswerCommandLine(argc, argv)) return *status;
  platform::SetPixelsKept(true);
  platform::PlatformStartRun();
  zem::ZemMain();
}
