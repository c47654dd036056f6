// The viewer's global state. It all lives for the whole run; every number starts at 0 and every
// string empty (ResetGlobalState). Tables are indexed from 1: entry 0 of each array is unused.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "viewer/core/battle_record.h"

namespace zem {

// A colour triple as the palette tables store it: column 1 red, column 2 blue, column 3 green,
// 6-bit components.
struct ColourTriple {
  i16 c1 = 0;
  i16 c2 = 0;
  i16 c3 = 0;
};

// The colour value handed to the palette: red + 256 x green + 65536 x blue, in 32 bits.
inline i32 ColourValue(const ColourTriple& t) {
  return static_cast<i32>(t.c1) + 256 * static_cast<i32>(t.c3) + 65536 * static_cast<i32>(t.c2);
}

// One record of BEAMSPEC.DAT or TORPSPEC.DAT: the name and the two strengths.
struct WeaponSpec {
  Name20 name{};
  i16 crewKill = 0;
  i16 damage = 0;
};

struct GlyphMetric {
  i16 width = 0;
  i16 topRow = 0;
  i16 bottomRow = 0;
};

enum class Articulation : int16_t { kNormal, kStaccato, kLegato };

// Table sizes of the combat state.
constexpr int kBeamSlots = 10;
constexpr int kLauncherSlots = 10;
constexpr int kFighterSlots = 20;
constexpr int kGlyphCount = 96;
constexpr int kGlyphRows = 16;

// --- start-up ---
extern std::string DataPath;
extern i16 PlayerNumber;
extern i16 launchMarker;

// --- the battle now shown or replayed ---
extern BattleRecordFields BattleRecord;

// --- palette tables: rows 1..15 and 1..5 ---
extern std::array<ColourTriple, 16> PaletteTable;
extern std::array<ColourTriple, 6> SavedPalette;

// --- combat state ---
extern i16 leftX;
extern i16 rightX;
extern i16 distance;
extern i16 stepCount;  // steps run by the current or last battle
extern std::array<i16, kBeamSlots + 1> leftBeamCharge;
extern std::array<i16, kBeamSlots + 1> rightBeamCharge;
extern std::array<i16, kLauncherSlots + 1> leftLauncherCharge;
extern std::array<i16, kLauncherSlots + 1> rightLauncherCharge;
extern std::array<i16, kFighterSlots + 1> leftFighterState;
extern std::array<i16, kFighterSlots + 1> leftFighterX;
extern std::array<i16, kFighterSlots + 1> rightFighterState;
extern std::array<i16, kFighterSlots + 1> rightFighterX;

// --- the deterministic draw ---
extern i32 randomIndex;

// --- weapon records read last, and the torpedo shape toggles (never reset within a run) ---
extern WeaponSpec currentBeamSpec;
extern WeaponSpec currentTorpedoSpec;
extern i16 leftTorpedoToggle;
extern i16 rightTorpedoToggle;

// --- glyph font and TextStyle ---
extern std::array<std::array<uint16_t, kGlyphRows + 1>, kGlyphCount + 1> glyphRows;
extern std::array<GlyphMetric, kGlyphCount + 1> GlyphMetrics;
extern std::array<i32, 17> bitMasks;
extern i16 textColour;
extern i16 textBackgroundStyle;
extern i16 textBackgroundColour;
extern i16 textFrameStyle;

// --- music state, carried from one string to the next for the whole run ---
extern i16 musicOctave;
extern i16 musicTempo;
extern i16 musicNoteLength;
extern Articulation musicArticulation;

// Every number to 0 and every string empty, then the music state to its start-up values
// (octave 4, tempo 120, length 4, normal).
void ResetGlobalState();

}  // namespace zem
