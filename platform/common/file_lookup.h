// The viewer's file rule as the tools around it need it: the name a file opened by the rule is
// found under, and whether a missing file is created (the viewer's rule) or only read as empty.
#pragma once

#include <string>

namespace platform::internal {

// The name FileOpen opens for `path`: `path` itself when it exists (or cannot be looked up), else
// the entry of its directory that differs from its final part in letter case alone (the first in
// byte order when several do), else `path`.
std::string ExistingName(const std::string& path);

// Whether FileOpen creates a missing file, empty, as the viewer's rule says (the default). A tool
// that must write nothing turns it off: a missing file then opens as one that reads as empty,
// and nothing is created. It stays as set across runs. Returns the setting it replaces.
bool SetMissingFilesCreated(bool created);

}  // namespace platform::internal
