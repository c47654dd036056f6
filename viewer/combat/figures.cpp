/*
 * Draws and erases the ships, the planet and the shield circles at each side's present x, and
 * recolours a side's picture. Nothing here remembers where a figure was drawn, so a combat step
 * erases ships and shields before it moves leftX or rightX, and draws them afterwards. The flicker
 * leaves its random colours in the palette; ApplyHit puts the picture's own back once the hit is
 * worked out.
 */
#include "viewer/combat/figures.h"

#include "platform/platform.h"
#include "viewer/combat/sides.h"
#include "viewer/presentation/effects.h"
#include "viewer/presentation/macros.h"

namespace zem {

bool ShipSurvives(Side side) {
  const SideView& me = SideOf(side);
  // At damage 120 a ship of owner 2 still counts as surviving, any other does not.
  return me.damage < 100 || (me.damage < 150 && me.owner == 2);
}

void PlaceShipPen(Side side) {
  platform::SetPixel(SideOf(side).x, 100, 0);
}

void DrawShip(Side side) {
  PlaceShipPen(side);
  RunDrawingMacro(side == Side::kRight ? literals::kRightShip : literals::kLeftShip);
}

void EraseShip(Side side) {
  PlaceShipPen(side);
  RunDrawingMacro(side == Side::kRight ? literals::kRightShipEraser : literals::kLeftShipEraser);
}

void DrawShipIfItSurvives(Side side) {
  if (ShipSurvives(side)) {
    DrawShip(side);
  } else {
    PlaceShipPen(side);
  }
}

void DrawPlanetMarker() {
  platform::Circle(rightX, 90, 15, 14);
  platform::Circle(rightX, 90, 7, 14);
  platform::SetPixel(rightX, 90, 0);
  RunDrawingMacro(literals::kPlanetRays);
}

void DrawShipShieldCircle(Side side, int colour) {
  const SideView& me = SideOf(side);
  // The heading mirrors the offset: with x at 100 the centre is 103 for the left side, 97 for the
  // right.
  platform::Circle(me.x + 3 * me.heading, 90, 14, colour);
}

void DrawPlanetShieldCircle(int colour) {
  platform::Circle(rightX, 90, 32, colour);
}

void DrawShieldCircle(Side side, int colour) {
  if (side == Side::kRight && BattleRecord.isPlanet != 0) {
    DrawPlanetShieldCircle(colour);
  } else {
    DrawShipShieldCircle(side, colour);
  }
}

// Red, blue and green of each attribute in turn.
void FlickerPicture(Side side) {
  const int first = SideOf(side).pictureAttribute;
  for (int a = first; a < first + 5; ++a) {
    // Separate statements fix the order of the three draws; inside one expression C++ would leave
    // it open.
    const i32 red = CosmeticRandom(1, 60);
    const i32 blue = CosmeticRandom(1, 60);
    const i32 green = CosmeticRandom(1, 60);
    // Red 10, green 20 and blue 30 pack to 10 + 5120 + 1966080 = 1971210.
    platform::SetPaletteAttribute(a, red + 256 * green + 65536 * blue);
  }
}

void FlickerPictureRounds(Side side, int rounds) {
  for (int round = 0; round < rounds; ++round) FlickerPicture(side);
}

}  // namespace zem
