/*
 * Writes the files the viewer starts from, then replaces this process with it; a successful
 * StartViewer never returns, so PrepareLaunch has to run first.
 */
#include "tools/zemkit/launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "kit/bytes.h"
#include "kit/handoff_writer.h"
#include "tools/zemkit/kit_error.h"

namespace zemkit {

std::string DataPrefix(const std::string& dataDir) {
  // Made absolute because the viewer runs from the game folder, where a relative path would point
  // elsewhere.
  std::string prefix = std::filesystem::absolute(dataDir).lexically_normal().string();
  // File names are appended directly: "/srv/zem" gains a slash, "/srv/zem/" keeps its one.
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  return prefix;
}

void PrepareLaunch(int player, const std::string& dataDir, const std::string& gameDir) {
  if (!std::filesystem::is_directory(dataDir)) {
    throw KitError(dataDir + ": the data folder does not exist");
  }
  if (!std::filesystem::is_directory(gameDir)) {
    throw KitError(gameDir + ": the game folder does not exist");
  }
  try {
    kit::WritePathDat(gameDir, DataPrefix(dataDir));
    kit::WriteHandoff(dataDir, player);
  } catch (const kit::NotARegularFile& e) {
    // Keeps a type of its own, so a caller can still tell this case from other KitErrors.
    throw NotARegularFileError(e.what());
  } catch (const std::runtime_error& e) {
    throw KitError(e.what());
  }
}

void StartViewer(const std::string& gameDir) {
  if (chdir(gameDir.c_str()) != 0) {
    throw KitError(gameDir + ": cannot change to it: " + std::strerror(errno));
  }
  char name[] = "ZEM";
  char* const args[] = {name, nullptr};
  // execv returns only on failure, so the throw below needs no test.
  execv("./ZEM", args);
  throw KitError((std::filesystem::path(gameDir) / "ZEM").string() +
                 ": cannot be started: " + std::strerror(errno));
}

}  // namespace zemkit
