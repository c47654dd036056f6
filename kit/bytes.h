// Little-endian byte output shared by the writers.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kit {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& out, int value) {
  const auto v = static_cast<uint16_t>(value);
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(Bytes& out, int64_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

inline void Set16(Bytes& out, std::size_t offset, int value) {
  const auto v = static_cast<uint16_t>(value);
  out.at(offset) = static_cast<uint8_t>(v & 0xFF);
  out.at(offset + 1) = static_cast<uint8_t>(v >> 8);
}

// What WriteFileBytes throws when something other than a regular file is at the path.
struct NotARegularFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes the bytes to a regular file, replacing its content or creating it; throws
// NotARegularFile for a directory, a FIFO, a device or a loop of symbolic links (without ever
// blocking on one), and std::runtime_error naming the file on any other failure.
void WriteFileBytes(const std::string& path, const Bytes& bytes);

}  // namespace kit
