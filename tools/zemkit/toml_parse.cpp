// The kit's TOML texts through the TOML library's parser. The library's parser is all in its
// header; this file is the one place it is compiled.
#include <fstream>
#include <sstream>

#include "tools/zemkit/file_bytes.h"
#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/toml_guard.h"
#include "tools/zemkit/toml_support.h"

namespace zemkit {

toml::table ParseTomlText(std::string_view text, const std::string& sourceName) {
  const std::string safe = SafeTomlText(text, sourceName);
  try {
    return toml::parse(safe, std::string_view(sourceName));
  } catch (const toml::parse_error& e) {
    const auto& begin = e.source().begin;
    throw KitError(sourceName + ":" + std::to_string(begin.line) + ":" +
                   std::to_string(begin.column) + ": " + std::string(e.description()));
  }
}

toml::table ReadTomlFile(const std::string& path) {
  const kit::Bytes bytes = ReadFileBytes(path);
  return ParseTomlText(std::string(bytes.begin(), bytes.end()), path);
}

}  // namespace zemkit
