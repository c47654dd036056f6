// What follows the last combat step: capture flashes, fighters home, wrecks, survivors, the
// planet, the capture messages and the final key wait.
#include <string_view>

#include "platform/platform.h"
#include "viewer/battles/planet.h"
#include "viewer/combat/combat.h"
#include "viewer/combat/debris.h"
#include "viewer/combat/status.h"
#include "viewer/presentation/effects.h"
#include "viewer/presentation/glyph_font.h"
#include "viewer/presentation/macros.h"
#include "viewer/presentation/pictures.h"

namespace zem {
namespace {

constexpr i16 kWreckPicture = 51;

bool Survives(i16 damage, i16 owner) {
  return damage < 100 || (damage < 150 && owner == 2);
}

void FlashCapture() {
  for (int flash = 0; flash < 40; ++flash) {
    platform::Line(leftX, 90, rightX, 90, 15);
    PlayMusicMacro("t255l64o5c");
    platform::Line(leftX, 90, rightX, 90, 0);
    PlayMusicMacro("t255l64o4c");
  }
}

void CountFightersHome() {
  BattleRecordFields& r = BattleRecord;
  for (int slot = 1; slot <= kFighterSlots; ++slot) {
    if (r.leftBayCount > 0 && leftFighterState[slot] > 0) {
      r.leftAmmo = static_cast<i16>(r.leftAmmo + 1);
    }
    if (r.rightBayCount > 0 && rightFighterState[slot] > 0) {
      r.rightAmmo = static_cast<i16>(r.rightAmmo + 1);
    }
  }
}

void ClearPanel(int x1, int x2) {
  platform::FilledBox(x1, 202, x2, 439, 0);
  platform::Box(x1, 202, x2, 439, 11);
}

void RedrawPlanet() {
  const BattleRecordFields& r = BattleRecord;
  DrawText(std::string_view(reinterpret_cast<const char*>(r.rightName.data()), r.rightName.size()),
           330, 210);
  DrawPicture(330, 250, PlanetPicture(), 0, 1, 1);
  ApplyPlanetColours();
  platform::Circle(rightX, 90, 15, 14);
  platform::Circle(rightX, 90, 7, 14);
  platform::SetPixel(rightX, 90, 0);
  RunDrawingMacro("c14nu15nd15nr15nl15ne10nf10ng10nh10");
}

void CaptureMessage(i16 owner) {
  textColour = 14;
  textFrameStyle = 0;
  textBackgroundStyle = 0;
  if (PlayerNumber == owner) {
    DrawText("Our ship has been captured!!!", 150, 20);
  } else {
    DrawText("We have captured the enemy ship!!!", 150, 20);
  }
}

// Polls until a key comes; an extended two-character key counts.
void WaitForAnyKey() {
  while (platform::KeyPoll().kind == platform::KeyKind::kNone) {
  }
}

}  // namespace

void ShowCombatEnding() {
  BattleRecordFields& r = BattleRecord;
  if (r.leftCrew < 1 || r.rightCrew < 1) FlashCapture();
  CountFightersHome();
  UpdateStatus();
  if (r.rightDamage >= 100) {
    ClearPanel(320, 639);
    if (r.isPlanet == 0) DrawPicture(330, 250, kWreckPicture, 0, 0, 0);
    DrawShipDebris(Side::kRight);
  }
  if (r.leftDamage >= 100) {
    ClearPanel(1, 320);
    DrawPicture(10, 250, kWreckPicture, 0, 0, 0);
    DrawShipDebris(Side::kLeft);
  }
  platform::FilledBox(2, 2, 638, 199, 0);

  platform::SetPixel(leftX, 100, 0);
  if (Survives(r.leftDamage, r.leftOwner)) RunDrawingMacro("c11u20f10g10");
  platform::SetPixel(rightX, 100, 0);
  if (r.isPlanet == 0) {
    if (Survives(r.rightDamage, r.rightOwner)) RunDrawingMacro("c14u20g10f10");
  } else {
    RedrawPlanet();
  }

  // When both crews are lost both messages go to the same place, the right side's last.
  if (r.leftCrew < 1) CaptureMessage(r.leftOwner);
  if (r.rightCrew < 1) CaptureMessage(r.rightOwner);
  WaitForAnyKey();
}

}  // namespace zem
