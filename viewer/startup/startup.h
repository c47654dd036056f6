// The viewer's entry and its two ways of ending (the fatal-error stop is declared in
// viewer/core/fatal.h, under every subsystem).
#pragma once

#include "viewer/core/fatal.h"
#include "viewer/core/state.h"

namespace zem {

// The entry: the start-up, then browser and replay for ever. Never returns.
[[noreturn]] void ZemMain();

// Start-up steps 1 to 7: ReadLauncherFiles, then StartScreen.
void StartUp();

// Start-up steps 1 to 4, the launcher's part: the global state reset, PATH.DAT into DataPath,
// PlayerNumber and launchMarker from the hand-off file. Hands off to the companion on a wrong
// marker, before anything is drawn.
void ReadLauncherFiles();

// Start-up steps 5 to 7, the screen's part: the graphics screen, the built-in palette
// (FillPalette) and the glyph font TECH.MOF.
void StartScreen();

// Start-up step 6: PaletteTable rows 1..15 from the built-in table, each attribute set from its
// row, then attribute 11 once more to row 10's green.
void FillPalette();

// Replaces the viewer with TOKSTUB of the current directory. A missing or non-executable
// companion ends in the fatal-error stop ("File not found").
[[noreturn]] void HandOffToCompanion();

}  // namespace zem
