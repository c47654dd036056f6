// Placeholder bodies: replaced by the real operations.
#include "viewer/startup/startup.h"

namespace zem {

const std::array<ColourTriple, 16> kBuiltInPalette{};
void StartUp() {}
void ZemMain() {
  for (;;) platform::PlatformExit(0);
}
void HandOffToCompanion() {
  platform::PlatformExit(0);
}
void FatalErrorStop(std::string_view) {
  platform::PlatformExit(kFatalExitStatus);
}
void FatalFailure(platform::Failure) {
  platform::PlatformExit(kFatalExitStatus);
}
platform::File OpenByRule(std::string_view name) {
  platform::File f;
  (void)platform::FileOpen(name, f);
  return f;
}
void ReadAt(const platform::File& file, i32 position, uint8_t* d, std::size_t n) {
  (void)platform::FileRead(file, position, d, n);
}

}  // namespace zem
