// The data files the benchmarks' viewer reads, made once with the kit's writers in a scratch
// directory that stays the current directory for the whole benchmark run, and a started viewer.
#pragma once

#include "viewer/core/state.h"

namespace benchdata {

// Writes the data files into the scratch directory and makes it the current directory (first
// call only).
void PrepareData();

// PrepareData, then starts a viewer run as its start-up leaves it: pacing off, player 1, the
// graphics screen, the built-in palette and the glyph font.
void StartViewer();

// Ten beams, ten launchers and twenty bays a side. With masses of 3000 the battle lasts over
// 1600 steps and ends with both ships wrecked (the left one, of owner 2, fights on past 100), so
// the ending shows the debris of both; with masses of 8000 it runs the full 2000 steps.
zem::BattleRecordFields HeavyBattle(zem::i16 mass = 3000);

}  // namespace benchdata
