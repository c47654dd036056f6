/*
 * Reads and writes whole files in binary form and reports failures as KitError, so a
 * kit::WriteFileBytes runtime_error reaches the commands with its message unchanged.
 */
#include "tools/zemkit/file_bytes.h"

#include <fstream>
#include <iterator>

#include "tools/zemkit/kit_error.h"

namespace zemkit {

kit::Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw KitError(path + ": cannot be read");
  return kit::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const kit::Bytes& bytes) {
  try {
    kit::WriteFileBytes(path, bytes);
  } catch (const std::runtime_error& e) {
    throw KitError(e.what());
  }
}

}  // namespace zemkit
