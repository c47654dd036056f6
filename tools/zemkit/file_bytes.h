// Whole files as bytes.
#pragma once

#include <string>

#include "kit/bytes.h"

namespace zemkit {

// The file's bytes, or a KitError naming it.
kit::Bytes ReadFileBytes(const std::string& path);
// kit::WriteFileBytes with its failure as a KitError.
void WriteBytes(const std::string& path, const kit::Bytes& bytes);

}  // namespace zemkit
