// Whole files as bytes.
#pragma once

#include <cstdint>
#include <string>

#include "kit/bytes.h"

namespace zemkit {

// The file's bytes (its first `limit` bytes), or a KitError naming it: only a regular file is read;
// anything else is a NotARegularFileError, and nothing blocks on a FIFO or a device.
kit::Bytes ReadFileBytes(const std::string& path, std::size_t limit = SIZE_MAX);
// kit::WriteFileBytes with its failure as a KitError.
void WriteBytes(const std::string& path, const kit::Bytes& bytes);

}  // namespace zemkit
