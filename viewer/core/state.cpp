/*
 * Defines the variables through which the viewer's parts hand each other data, and puts them back
 * to their starting values for a new run. LoadGlyphFont fills the font tables that DrawText reads,
 * and DrawCombatScreen takes the battle, palettes and weapon names from here. Tables hold zeros
 * until loaded, so loading comes before drawing.
 */
#include "viewer/core/state.h"

#include "viewer/core/terminal_notes.h"

namespace zem {

std::string DataPath;
i16 PlayerNumber = 0;
i16 launchMarker = 0;
BattleRecordFields BattleRecord;
std::array<ColourTriple, 16> PaletteTable{};
// Rows 1..5 keep the left picture's colours while the right one is drawn; DrawCombatScreen then
// gives row a - 5 to attribute a, so row 1 colours attribute 6.
std::array<ColourTriple, 6> SavedPalette{};
i16 leftX = 0;
i16 rightX = 0;
i16 distance = 0;
i16 stepCount = 0;
std::array<i16, kBeamSlots + 1> leftBeamCharge{};
std::array<i16, kBeamSlots + 1> rightBeamCharge{};
std::array<i16, kLauncherSlots + 1> leftLauncherCharge{};
std::array<i16, kLauncherSlots + 1> rightLauncherCharge{};
std::array<i16, kFighterSlots + 1> leftFighterState{};
std::array<i16, kFighterSlots + 1> leftFighterX{};
std::array<i16, kFighterSlots + 1> rightFighterState{};
std::array<i16, kFighterSlots + 1> rightFighterX{};
i32 randomIndex = 0;
WeaponSpec currentBeamSpec;
WeaponSpec currentTorpedoSpec;
i16 leftTorpedoToggle = 0;
i16 rightTorpedoToggle = 0;
std::array<std::array<uint16_t, kGlyphRows + 1>, kGlyphCount + 1> glyphRows{};
std::array<GlyphMetric, kGlyphCount + 1> GlyphMetrics{};
std::array<i32, 17> bitMasks{};
i16 textColour = 0;
i16 textBackgroundStyle = 0;
i16 textBackgroundColour = 0;
i16 textFrameStyle = 0;
// These four starting values are repeated in ResetGlobalState; change both together.
i16 musicOctave = 4;
i16 musicTempo = 120;
i16 musicNoteLength = 4;
Articulation musicArticulation = Articulation::kNormal;

void ResetGlobalState() {
  DataPath.clear();
  PlayerNumber = 0;
  launchMarker = 0;
  BattleRecord = {};
  PaletteTable = {};
  SavedPalette = {};
  leftX = rightX = distance = stepCount = 0;
  leftBeamCharge = {};
  rightBeamCharge = {};
  leftLauncherCharge = {};
  rightLauncherCharge = {};
  leftFighterState = {};
  leftFighterX = {};
  rightFighterState = {};
  rightFighterX = {};
  randomIndex = 0;
  currentBeamSpec = {};
  currentTorpedoSpec = {};
  leftTorpedoToggle = rightTorpedoToggle = 0;
  // With the metrics at zero a glyph has width 0 and draws nothing, so LoadGlyphFont must run
  // again after a reset before text shows.
  glyphRows = {};
  GlyphMetrics = {};
  bitMasks = {};
  textColour = textBackgroundStyle = textBackgroundColour = textFrameStyle = 0;
  musicOctave = 4;
  musicTempo = 120;
  musicNoteLength = 4;
  musicArticulation = Articulation::kNormal;
  ResetTerminalNotes();
}

}  // namespace zem
