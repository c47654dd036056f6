// Readers of BEAMSPEC.DAT (36-byte records) and TORPSPEC.DAT (38-byte records), in the current
// directory. A type outside 1..10 reads nothing: the buffer keeps the record read last.
#pragma once

#include "viewer/core/state.h"

namespace zem {

constexpr int kBeamSpecSize = 36;
constexpr int kTorpedoSpecSize = 38;

void ReadBeamSpec(i16 type);
void ReadTorpedoSpec(i16 type);

}  // namespace zem
