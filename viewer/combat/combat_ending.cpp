// What follows the last combat step: capture flashes, fighters home, wrecks, survivors, the
// planet, the capture messages and the final key wait.
#include <string_view>

#include "platform/platform.h"
#include "viewer/battles/planet.h"
#include "viewer/combat/combat.h"
#include "viewer/combat/debris.h"
#include "viewer/combat/figures.h"
#include "viewer/combat/sides.h"
#include "viewer/combat/status.h"
#include "viewer/presentation/effects.h"
#include "viewer/presentation/glyph_font.h"
#include "viewer/presentation/macros.h"
#include "viewer/presentation/pictures.h"

namespace zem {
namespace {

void FlashCapture() {
  for (int flash = 0; flash < 40; ++flash) {
    platform::Line(leftX, 90, rightX, 90, 15);
    PlayMusicMacro(literals::kCaptureAlarmHigh);
    platform::Line(leftX, 90, rightX, 90, 0);
    PlayMusicMacro(literals::kCaptureAlarmLow);
  }
}

// Fighters still in flight go home; their slots keep their states.
void CountFightersHome() {
  for (int slot = 1; slot <= kFighterSlots; ++slot) {
    for (const Side side : kBothSides) {
      const SideView& me = SideOf(side);
      if (me.bayCount > 0 && me.fighterState[slot] > 0) me.ammo = static_cast<i16>(me.ammo + 1);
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
  DrawPicture(330, 250, PlanetPicture(), kNoFrame, kSetPalette, kComputeColourValue);
  ApplyPlanetColours();
  DrawPlanetMarker();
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
  platform::AnnounceKeyWait(platform::KeyWait::kBattleOver);
  while (platform::KeyPoll().kind == platform::KeyKind::kNone) {
  }
}

}  // namespace

void ShowCombatEnding() {
  BattleRecordFields& r = BattleRecord;
  if (r.leftCrew < 1 || r.rightCrew < 1) FlashCapture();
  CountFightersHome();
  UpdateStatus();
  // The right side's wreck first, so when both are destroyed the left side's debris continues
  // the draws where the right side's left them. A planet gets no wreck picture.
  if (r.rightDamage >= 100) {
    ClearPanel(320, 639);
    if (r.isPlanet == 0) {
      DrawPicture(330, 250, kWreckPicture, kNoFrame, kKeepPalette, kSkipColourValue);
    }
    DrawShipDebris(Side::kRight);
  }
  if (r.leftDamage >= 100) {
    ClearPanel(1, 320);
    DrawPicture(10, 250, kWreckPicture, kNoFrame, kKeepPalette, kSkipColourValue);
    DrawShipDebris(Side::kLeft);
  }
  platform::FilledBox(2, 2, 638, 199, 0);

  // The survivors on the cleared strip; the pen is placed for a ship that is not drawn too.
  DrawShipIfItSurvives(Side::kLeft);
  if (r.isPlanet == 0) {
    DrawShipIfItSurvives(Side::kRight);
  } else {
    PlaceShipPen(Side::kRight);
    RedrawPlanet();
  }

  // When both crews are lost both messages go to the same place, the right side's last.
  if (r.leftCrew < 1) CaptureMessage(r.leftOwner);
  if (r.rightCrew < 1) CaptureMessage(r.rightOwner);
  WaitForAnyKey();
}

}  // namespace zem
