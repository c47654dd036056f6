// Every data file is opened and read through here.
#include "viewer/core/file_rule.h"

#include <string>

#include "viewer/core/fatal.h"
#include "viewer/core/state.h"
#include "viewer/core/terminal_notes.h"

namespace zem {
namespace {

// The name last opened, for the terminal's account of a failed read (files are read one at a
// time, each opened just before).
std::string lastOpened;

bool HoldsControlByte(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 32) return true;
  }
  return false;
}

std::string OpeningCause(std::string_view name) {
  std::string cause = "opening " + ShownName(name);
  if (!DataPath.empty() && name.substr(0, DataPath.size()) == DataPath) {
    cause += "; PATH.DAT gives the data folder " + ShownName(DataPath);
    if (HoldsControlByte(DataPath)) cause += ", and its line end is part of every name";
  }
  return cause;
}

}  // namespace

platform::File OpenByRule(std::string_view name) {
  platform::File file;
  const platform::Failure failure = platform::FileOpen(name, file);
  if (failure != platform::Failure::kNone) FatalFailure(failure, OpeningCause(name));
  lastOpened.assign(name);
  WarnIfEmptyDataFile(name, file);
  return file;
}

void ReadAt(const platform::File& file, i32 position, uint8_t* destination, std::size_t count) {
  const platform::Failure failure = platform::FileRead(file, position, destination, count);
  if (failure != platform::Failure::kNone) {
    // The caller never resumes, so its file is closed here.
    platform::File open = file;
    platform::FileClose(open);
    FatalFailure(failure, "reading " + ShownName(lastOpened) + " at byte position " +
                              std::to_string(position));
  }
}

}  // namespace zem
