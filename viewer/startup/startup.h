// The viewer's entry and its two ways of ending (the fatal-error stop is declared in
// viewer/core/fatal.h, under every subsystem).
#pragma once

#include "viewer/core/fatal.h"
#include "viewer/core/state.h"

namespace zem {

// The entry: the start-up, then browser and replay for ever. Never returns.
[[noreturn]] void ZemMain();

// Start-up steps 1 to 7 (global state, PATH.DAT, hand-off file and marker, screen, palette,
// font). Hands off to the companion on a wrong marker.
void StartUp();

// Start-up step 6: PaletteTable rows 1..15 from the built-in table, each attribute set from its
// row, then attribute 11 once more to row 10's green.
void FillPalette();

// Replaces the viewer with TOKSTUB of the current directory. A missing or non-executable
// companion ends in the fatal-error stop ("File not found").
[[noreturn]] void HandOffToCompanion();

}  // namespace zem
