// Little-endian decoding of what the data files hold.
#pragma once

#include <cstdint>

#include "viewer/core/battle_record.h"

namespace zem {

inline i16 LittleEndian16(const uint8_t* p) {
  return static_cast<i16>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

inline i32 LittleEndian32(const uint8_t* p) {
  return static_cast<i32>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                          (static_cast<uint32_t>(p[2]) << 16) |
                          (static_cast<uint32_t>(p[3]) << 24));
}

}  // namespace zem
