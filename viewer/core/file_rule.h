// The file-opening rule every reader of the viewer goes through: a missing file is created empty,
// bytes past the end read as zero, and any failure the platform reports ends the viewer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "viewer/core/battle_record.h"

namespace zem {

// Opens a file by the file-opening rule; any failure is the fatal-error stop.
platform::File OpenByRule(std::string_view name);
// Reads at a 1-based position; bytes past the end are zero; a failure is the fatal-error stop.
void ReadAt(const platform::File& file, i32 position, uint8_t* destination, std::size_t count);

}  // namespace zem
