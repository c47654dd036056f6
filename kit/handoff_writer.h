// The launcher's files: PATH.DAT (the data directory prefix, written byte for byte) and the
// hand-off file ZEMINIT.TMP (player number, marker).
#pragma once

#include <string>

#include "kit/bytes.h"
#include "viewer/startup/launch_marker.h"

namespace kit {

// Writes `prefix` as PATH.DAT's whole content into directory `gameDir` (no line end added).
void WritePathDat(const std::string& gameDir, const std::string& prefix);

Bytes EncodeHandoff(int player, int marker = zem::kLaunchMarker);
// Writes ZEMINIT.TMP into `dataDir`.
void WriteHandoff(const std::string& dataDir, int player, int marker = zem::kLaunchMarker);

}  // namespace kit
