/*
 * Copies the viewer's globals and some platform drawing state into a RunSnapshot and back. One
 * template pairs each snapshot field with its global, and the two public functions pass it lambdas
 * that assign in opposite directions, so a pair listed once is both kept and restored. Platform
 * values go through getters and setters instead, so a new one needs a line in both functions.
 */
#include "tools/replay/run_snapshot.h"

#include "viewer/combat/combat.h"

namespace replay {
namespace {

// The viewer's globals and the snapshot's fields, in one list for both directions.
template <typename Snapshot, typename Copy>
void EachViewerPart(Snapshot& s, Copy copy) {
  copy(s.dataPath, zem::DataPath);
  copy(s.playerNumber, zem::PlayerNumber);
  copy(s.launchMarker, zem::launchMarker);
  copy(s.battleRecord, zem::BattleRecord);
  copy(s.paletteTable, zem::PaletteTable);
  copy(s.savedPalette, zem::SavedPalette);
  copy(s.leftX, zem::leftX);
  copy(s.rightX, zem::rightX);
  copy(s.distance, zem::distance);
  // The replay controller counts from this after a restore: with 0 put back and a target of 5, it
  // runs four steps unseen.
  copy(s.stepCount, zem::stepCount);
  copy(s.leftBeamCharge, zem::leftBeamCharge);
  copy(s.rightBeamCharge, zem::rightBeamCharge);
  copy(s.leftLauncherCharge, zem::leftLauncherCharge);
  copy(s.rightLauncherCharge, zem::rightLauncherCharge);
  copy(s.leftFighterState, zem::leftFighterState);
  copy(s.leftFighterX, zem::leftFighterX);
  copy(s.rightFighterState, zem::rightFighterState);
  copy(s.rightFighterX, zem::rightFighterX);
  copy(s.randomIndex, zem::randomIndex);
  copy(s.currentBeamSpec, zem::currentBeamSpec);
  copy(s.currentTorpedoSpec, zem::currentTorpedoSpec);
  copy(s.leftTorpedoToggle, zem::leftTorpedoToggle);
  copy(s.rightTorpedoToggle, zem::rightTorpedoToggle);
  copy(s.glyphRows, zem::glyphRows);
  copy(s.glyphMetrics, zem::GlyphMetrics);
  copy(s.bitMasks, zem::bitMasks);
  copy(s.textColour, zem::textColour);
  copy(s.textBackgroundStyle, zem::textBackgroundStyle);
  copy(s.textBackgroundColour, zem::textBackgroundColour);
  copy(s.textFrameStyle, zem::textFrameStyle);
  copy(s.musicOctave, zem::musicOctave);
  copy(s.musicTempo, zem::musicTempo);
  copy(s.musicNoteLength, zem::musicNoteLength);
  copy(s.musicArticulation, zem::musicArticulation);
  copy(s.leftDamageLimit, zem::leftDamageLimit);
  copy(s.rightDamageLimit, zem::rightDamageLimit);
  copy(s.combatEndedByEscape, zem::combatEndedByEscape);
}

}  // namespace

RunSnapshot TakeRunSnapshot() {
  RunSnapshot s;
  // Generic parameters let one lambda serve pairs of different types; the const side is the one
  // only read.
  EachViewerPart(s, [](auto& kept, const auto& live) { kept = live; });
  for (int a = 0; a < platform::kAttributeCount; ++a) s.palette[a] = platform::PaletteAttribute(a);
  s.textRow = platform::TextRow();
  s.textColumn = platform::TextColumn();
  s.platformTextColour = platform::TextColour();
  s.pen = platform::CurrentPoint();
  return s;
}

void RestoreRunSnapshot(const RunSnapshot& s) {
  // Here the snapshot is const, so the template deduces a const type and the kept side cannot be
  // written.
  EachViewerPart(s, [](const auto& kept, auto& live) { live = kept; });
  for (int a = 0; a < platform::kAttributeCount; ++a) {
    // Only attributes that differ are set; an unchanged palette makes no set calls.
    if (platform::PaletteAttribute(a) != s.palette[a])
      platform::SetPaletteAttribute(a, s.palette[a]);
  }
  // Row comes first; both are ints, so a swap would still compile.
  platform::TextLocate(s.textRow, s.textColumn);
  platform::TextSetColour(s.platformTextColour);
  platform::SetCurrentPoint(s.pen);
}

}  // namespace replay
