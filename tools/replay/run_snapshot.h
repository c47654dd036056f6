// What one replay of a battle may find left by the replays before it in the same run of the
// viewer: the viewer's global state (the weapon records read last, the torpedo shape toggles, the
// music state, the palette tables, the text style, the font) and what the platform holds of it
// (the palette's colours, the text cursor and colour, the drawing pen). Taken before a battle's
// replay and put back before another replay of it, so that each replay starts as the first did.
// The free-running cosmetic source and the screen's pixels are not part of it (the report's
// replays keep no pixels and the source changes no figure of a battle); the replay controller
// keeps them with platform::SaveRunState.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/replay.h"
#include "viewer/core/state.h"

namespace replay {

struct RunSnapshot {
  std::string dataPath;
  zem::i16 playerNumber = 0;
  zem::i16 launchMarker = 0;
  zem::BattleRecordFields battleRecord;
  std::array<zem::ColourTriple, 16> paletteTable{};
  std::array<zem::ColourTriple, 6> savedPalette{};
  zem::i16 leftX = 0, rightX = 0, distance = 0, stepCount = 0;
  std::array<zem::i16, zem::kBeamSlots + 1> leftBeamCharge{}, rightBeamCharge{};
  std::array<zem::i16, zem::kLauncherSlots + 1> leftLauncherCharge{}, rightLauncherCharge{};
  std::array<zem::i16, zem::kFighterSlots + 1> leftFighterState{}, leftFighterX{};
  std::array<zem::i16, zem::kFighterSlots + 1> rightFighterState{}, rightFighterX{};
  zem::i32 randomIndex = 0;
  zem::WeaponSpec currentBeamSpec, currentTorpedoSpec;
  zem::i16 leftTorpedoToggle = 0, rightTorpedoToggle = 0;
  std::array<std::array<uint16_t, zem::kGlyphRows + 1>, zem::kGlyphCount + 1> glyphRows{};
  std::array<zem::GlyphMetric, zem::kGlyphCount + 1> glyphMetrics{};
  std::array<zem::i32, 17> bitMasks{};
  zem::i16 textColour = 0, textBackgroundStyle = 0, textBackgroundColour = 0, textFrameStyle = 0;
  zem::i16 musicOctave = 0, musicTempo = 0, musicNoteLength = 0;
  zem::Articulation musicArticulation = zem::Articulation::kNormal;
  zem::i16 leftDamageLimit = 0, rightDamageLimit = 0;
  bool combatEndedByEscape = false;
  // The platform's part.
  std::array<int32_t, platform::kAttributeCount> palette{};
  int textRow = 1, textColumn = 1, platformTextColour = 15;
  platform::Point pen;
};

RunSnapshot TakeRunSnapshot();
// Puts the snapshot back into the run now going (the same run, or a new one started after a
// fatal error ended it).
void RestoreRunSnapshot(const RunSnapshot& snapshot);

}  // namespace replay
