// The battle browser: the selection screen between replays.
#pragma once

#include "viewer/core/state.h"

namespace zem {

// PlayerEmblem: picture numbers of players 1..11; any other player has emblem 0.
i16 PlayerEmblem(i16 player);

// Local state of one call of BrowseBattles.
struct BrowserState {
  i16 count = 0;
  i16 currentBattle = 1;
  i16 shownPicture = 0;
  i16 planetLook = 0;
};

// The picture rule of a battle shown, on the record in BattleRecord: the player's own side's
// picture (a planet's through its planet picture, with planetLook set); without a matching
// owner shownPicture keeps the picture chosen before.
void ChooseBattlePicture(BrowserState& state);

// Shows the battles and returns with the chosen one in BattleRecord; Esc hands off to TOKSTUB.
void BrowseBattles();

// Reads record currentBattle, writes its lines and draws its picture.
void ShowBattle(BrowserState& state);

}  // namespace zem
