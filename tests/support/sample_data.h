// Small sample data for fixtures: the sample battles (each written once, side by side, with
// kit::BattleRecordOf; tests change what they need on top), weapon tables, a glyph set and
// pictures. Needs no test framework, so the fuzz targets build their scratch data and seeds from
// it too.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "kit/font_writer.h"
#include "kit/picture_writer.h"
#include "viewer/core/state.h"

namespace zemtest {

// A ship of `player` on the left against another player's ship.
zem::BattleRecordFields ShipBattle(int player);
// A ship of another player on the left against a planet of `player`.
zem::BattleRecordFields PlanetBattle(int player);
// A short battle (about 9.5 s at normal pace) with every kind of sound but the destruction music:
// a carrier's fighter strikes the weaponless, unshielded hull (the strike and the hit sound,
// normal articulation), beam shots and their hits, then a torpedo launch (staccato from then on),
// staccato hits and beams, and the capture alarm. Player 1 owns the left ship.
zem::BattleRecordFields SoundBattle();
// Two carriers with every weapon slot in use, the left one of `player`.
zem::BattleRecordFields CarrierBattle(int player);
// Ten weapon records whose names start with `prefix` ("Beam 1" ... "Beam 10").
std::vector<zem::WeaponSpec> SampleWeaponSpecs(std::string_view prefix);
// Every glyph a box outline, 3 to 8 columns wide by glyph number, rows 3 to 14.
kit::GlyphRows SampleGlyphs();
// Pictures 1..count, each small (8 to 40 by 8 to 32 pixels) in attributes 1 to 5, with five
// colours of its own.
std::vector<std::optional<kit::Picture>> SamplePictures(int count);

}  // namespace zemtest
