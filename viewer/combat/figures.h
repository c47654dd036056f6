// The figures of the battle strip, each drawn in one place: ships, the planet's marker, shield
// circles, and the flicker of a side's picture. Where callers differ on purpose (which test
// decides whether a figure is drawn), the test stays with the caller.
#pragma once

#include "viewer/core/battle_record.h"

namespace zem {

// A ship is drawn while it survives: damage below 100, or below 150 for owner 2 (whose battle
// goes on until 151).
bool ShipSurvives(Side side);

// Places the pen at the ship's back corner (x, 100) by setting that pixel to colour 0.
void PlaceShipPen(Side side);
// The pen placed, then the ship's triangle in its colour (11 left, 14 right), nose to the enemy.
void DrawShip(Side side);
// The same triangle in colour 0.
void EraseShip(Side side);
// The pen placed, and the ship drawn only while it survives.
void DrawShipIfItSurvives(Side side);

// Circles of radius 15 and 7 round (rightX, 90) in colour 14, the pen placed at the centre, and
// the eight rays.
void DrawPlanetMarker();

// A ship's shield: radius 14, centred 3 pixels from its back edge towards its nose.
void DrawShipShieldCircle(Side side, int colour);
// A planet's shield: radius 32 round (rightX, 90).
void DrawPlanetShieldCircle(int colour);
// The shield circle of a side where "not a ship" means a planet: the right combatant has the
// planet's circle whenever isPlanet is not 0.
void DrawShieldCircle(Side side, int colour);

// One flicker of a side's picture: each of its five attributes (1..5 right, 6..10 left) gets
// three CosmeticRandom(1, 60) values as red, blue and green.
void FlickerPicture(Side side);
// `rounds` flickers of a side's picture one after the other, as that many FlickerPicture calls.
void FlickerPictureRounds(Side side, int rounds);

}  // namespace zem
