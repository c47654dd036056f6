// One side of the battle as the combat rules see it. The record and the combat state keep their
// left/right twins; a SideView binds one side's twins by reference, with what places that side on
// the screen (its heading, its panel origins, its picture's palette attributes, its colour), so
// that each rule is written once. Where the two sides differ on purpose, the rule says so where
// it happens.
#pragma once

#include <array>

#include "viewer/core/state.h"

namespace zem {

struct SideView {
  Side side;
  Side opponent;
  // The record's fields of this side.
  i16& shield;
  i16& damage;
  i16& crew;
  const i16& mass;
  const i16& owner;
  i16& beamType;  // a planet's falls as it takes damage
  const i16& beamCount;
  const i16& bayCount;
  const i16& torpedoType;
  i16& ammo;  // one store serves torpedoes and fighters
  const i16& launcherCount;
  // The combat state of this side.
  i16& x;
  std::array<i16, kBeamSlots + 1>& beamCharge;
  std::array<i16, kLauncherSlots + 1>& launcherCharge;
  std::array<i16, kFighterSlots + 1>& fighterState;
  std::array<i16, kFighterSlots + 1>& fighterX;
  i16& torpedoToggle;
  // Where the side stands: +1 for the left side, which faces right; -1 for the right side.
  int heading;
  int colour;            // the ship's and its fighters' colour: 11 left, 14 right
  int beamBarX;          // left end of the beam charge bars: 100 left, 420 right
  int lampX;             // launcher lamp i stands at lampX + 13 i: 100 left, 400 right
  int figureColumn;      // text column of the panel's figures: 27 left, 66 right
  int pictureAttribute;  // first of its picture's five attributes: 6 left, 1 right
};

// The view of one side, bound to its twins. The rules ask for it hundreds of times a step, so the
// two views are bound once (the twins never move) and handed out by reference.
SideView MakeSideView(Side side);
[[gnu::always_inline]] inline const SideView& SideOf(Side side) {
  static const std::array<SideView, 2> views = {MakeSideView(Side::kLeft),
                                                MakeSideView(Side::kRight)};
  return views[side == Side::kRight ? 1 : 0];
}

inline Side OpponentOf(Side side) {
  return side == Side::kRight ? Side::kLeft : Side::kRight;
}

// Both sides in the order the rules visit them when nothing else is said: left, then right.
inline constexpr std::array<Side, 2> kBothSides = {Side::kLeft, Side::kRight};

}  // namespace zem
