// The viewer's entry, its two ways of ending, and the file-opening rule as the viewer uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "viewer/startup/built_in_palette.h"
#include "viewer/startup/globals.h"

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

// Writes the message at the text cursor, then "Hit any key to return to system" on a new line,
// discards typed keys, waits for one key and ends the run with a non-zero status. Before the
// graphics screen exists the message goes to the terminal instead. The terminal is told the
// message and its cause (which file, which number, which battle) when the stop begins.
[[noreturn]] void FatalErrorStop(std::string_view message, std::string_view cause = {});
[[noreturn]] void FatalFailure(platform::Failure failure, std::string_view cause = {});

// The exit status of a run that ended in the fatal-error stop.
constexpr int kFatalExitStatus = 1;

// Opens a file by the file-opening rule; any failure is the fatal-error stop.
platform::File OpenByRule(std::string_view name);
// Reads at a 1-based position; bytes past the end are zero; a failure is the fatal-error stop.
void ReadAt(const platform::File& file, i32 position, uint8_t* destination, std::size_t count);
// Little-endian helpers for decoding what was read.
inline i16 LittleEndian16(const uint8_t* p) {
  return static_cast<i16>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
inline i32 LittleEndian32(const uint8_t* p) {
  return static_cast<i32>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                          (static_cast<uint32_t>(p[2]) << 16) |
                          (static_cast<uint32_t>(p[3]) << 24));
}

}  // namespace zem
