// Figures are signed 16-bit: a result beyond that range is held at -32768 or 32767.
#pragma once

#include <cstdint>

#include "viewer/core/battle_record.h"

namespace zem {

// For integers and reals alike; a real that is not a number gives -32768.
template <typename T>
constexpr i16 SaturatedI16(T value) {
  if (!(value >= static_cast<T>(INT16_MIN))) return INT16_MIN;
  if (value > static_cast<T>(INT16_MAX)) return INT16_MAX;
  return static_cast<i16>(value);
}

}  // namespace zem
