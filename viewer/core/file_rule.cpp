// Every data file is opened and read through here.
#include "viewer/core/file_rule.h"

#include "viewer/core/fatal.h"

namespace zem {

platform::File OpenByRule(std::string_view name) {
  platform::File file;
  const platform::Failure failure = platform::FileOpen(name, file);
  if (failure != platform::Failure::kNone) FatalFailure(failure);
  return file;
}

void ReadAt(const platform::File& file, i32 position, uint8_t* destination, std::size_t count) {
  const platform::Failure failure = platform::FileRead(file, position, destination, count);
  if (failure != platform::Failure::kNone) {
    // The caller never resumes, so its file is closed here.
    platform::File open = file;
    platform::FileClose(open);
    FatalFailure(failure);
  }
}

}  // namespace zem
