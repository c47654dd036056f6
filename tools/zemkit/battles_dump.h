// Any battle file back as the TOML that BuildBattleFile reads: the count, every whole record
// with every field, names with blanks at the end dropped (the writer fills them in again) and
// other bytes escaped, and whatever follows the whole records as `trailing` hex. Building the
// dump again (with --unchecked where the file breaks the ranges) gives the file byte for byte.
#pragma once

#include <string>

#include "kit/bytes.h"

namespace zemkit {

std::string DumpBattleFile(const kit::Bytes& file, const std::string& source);

}  // namespace zemkit
