// Replacing the running program with a program of the current directory.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/backend.h"

namespace platform {

// Checks a name and passes it to the backend as a path in the current directory. An empty name or
// one with control characters fails before the file system is touched.
Failure ReplaceProgram(std::string_view name) {
  const bool control = std::any_of(name.begin(), name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 32; });
  if (name.empty() || control) return Failure::kBadFileName;
  const std::string path = "./" + std::string(name);
  struct stat info {};
  // A directory can pass the X_OK test, so S_ISREG is needed as well.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(path.c_str(), X_OK) != 0) {
    return Failure::kFileNotFound;
  }
  return backend::ReplaceProgram(path.c_str());
}

}  // namespace platform
