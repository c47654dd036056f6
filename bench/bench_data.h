// The data files the benchmarks' viewer reads, made once with the kit's writers in a scratch
// directory that stays the current directory for the whole benchmark run, and a started viewer.
#pragma once

#include "viewer/startup/globals.h"

namespace benchdata {

// Writes the data files (first call only) and starts a viewer run as its start-up leaves it:
// pacing off, player 1, the graphics screen, the built-in palette and the glyph font.
void StartViewer();

// Ten beams, ten launchers and twenty bays a side; with these masses the battle lasts over 1600
// steps and ends with both ships wrecked, so the ending shows the debris of both.
zem::BattleRecordFields HeavyBattle();

}  // namespace benchdata
