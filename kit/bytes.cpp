/*
 * Writes a byte vector to a file in one go and turns any failure into an exception.
 */
#include "kit/bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace kit {

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) throw std::runtime_error(path + ": " + std::strerror(errno));
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may reach the file only here, so closing can fail too.
  const bool closed = std::fclose(f) == 0;
  if (!ok || !closed) throw std::runtime_error(path + ": write failed");
}

}  // namespace kit
