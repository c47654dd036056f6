#include "viewer/combat/figures.h"

#include <array>

#include "platform/platform.h"
#include "viewer/combat/sides.h"
#include "viewer/presentation/effects.h"
#include "viewer/presentation/macros.h"

namespace zem {

bool ShipSurvives(Side side) {
  const SideView& me = SideOf(side);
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

// Only colours: a screen that keeps no pixels shows none, and the free-running source is not
// asked either.
void FlickerPicture(Side side) {
  if (!platform::PixelsKept()) return;
  // The round's fifteen values, taken from the source at once as whole numerators: red, blue
  // and green of each attribute in turn. The five colours are then set together.
  std::array<uint32_t, 15> numerators{};
  platform::RandomNumerators(numerators.data(), static_cast<int>(numerators.size()));
  std::array<i32, 5> colours{};
  for (std::size_t k = 0; k < colours.size(); ++k) {
    const uint32_t* n = &numerators[3 * k];
    const i32 red = CosmeticValueOfNumerator(1, 60, n[0]);
    const i32 blue = CosmeticValueOfNumerator(1, 60, n[1]);
    const i32 green = CosmeticValueOfNumerator(1, 60, n[2]);
    colours[k] = red + 256 * green + 65536 * blue;
  }
  platform::SetPaletteAttributes(SideOf(side).pictureAttribute, colours.data(),
                                 static_cast<int>(colours.size()));
}

// Nothing shows the palette between two rounds unless frames can be presented (the pacing model
// runs, or a frame observer is set), so then only the last round's colours are ever seen: the
// source passes over the earlier rounds' values, and their five colours are only charged.
void FlickerPictureRounds(Side side, int rounds) {
  if (!platform::PixelsKept() || rounds < 1) return;
  if (!platform::DrawingCanBePassedOver()) {
    for (int round = 0; round < rounds; ++round) FlickerPicture(side);
    return;
  }
  platform::SkipRandomReals(15 * (rounds - 1));
  platform::PassOverPaletteAttributes(5 * (rounds - 1));
  FlickerPicture(side);
}

}  // namespace zem
