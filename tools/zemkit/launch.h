// The launcher: PATH.DAT in the game folder, ZEMINIT.TMP in the data folder, then the viewer.
#pragma once

#include <string>

namespace zemkit {

// The PATH.DAT prefix for a data folder: its absolute path ending in '/'.
std::string DataPrefix(const std::string& dataDir);

// Writes PATH.DAT into `gameDir` and ZEMINIT.TMP (player and marker) into `dataDir`. A KitError
// names a folder that is missing or a file that cannot be written.
void PrepareLaunch(int player, const std::string& dataDir, const std::string& gameDir);

// Changes to `gameDir` (the viewer reads its files from the current folder) and replaces this
// program with its ZEM. Returns only by a KitError.
[[noreturn]] void StartViewer(const std::string& gameDir);

}  // namespace zemkit
