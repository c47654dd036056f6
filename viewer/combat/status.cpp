// The live figures of the combat screen: markers, the range line and both panels' numbers. The
// text is put together in fixed buffers, so a call allocates nothing.
#include "viewer/combat/status.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "viewer/combat/figures.h"
#include "viewer/combat/sides.h"
#include "viewer/core/state.h"
#include "viewer/presentation/number_text.h"

namespace zem {
namespace {

// The text a figure's number was last made into. The panels write every figure again after
// every shot and every step, and most values have not changed since, so a figure's text is made
// again only when its value has.
struct FigureText {
  bool made = false;
  i32 value = 0;
  char text[kLongestNumberText] = {};
  std::size_t length = 0;

  std::string_view Of(i32 wanted, bool trailingBlank) {
    if (!made || value != wanted) {
      length = FormatNumberInto(wanted, trailingBlank, text);
      value = wanted;
      made = true;
    }
    return std::string_view(text, length);
  }
};

// One per figure place: rows 17 to 20 of both panels.
constexpr int kFirstFigureRow = 17;
constexpr int kFigureRows = 4;
FigureText figureTexts[kFigureRows][2];
FigureText rangeText;

// A figure: its number with the trailing blank, then its row's tail, which clears what a longer
// earlier figure left behind.
void WriteFigure(int row, const SideView& me, i16 value, std::string_view tail) {
  FigureText& shown = figureTexts[row - kFirstFigureRow][me.side == Side::kRight ? 1 : 0];
  platform::TextLocate(row, me.figureColumn);
  platform::TextWrite(shown.Of(value, true));
  platform::TextWrite(tail);
}

void WriteRangeLine() {
  // "[" + sign place and digits + "00 meters ]     ": at most 1 + 6 + 16 characters.
  char line[32];
  std::size_t length = 0;
  auto append = [&](std::string_view part) {
    std::memcpy(line + length, part.data(), part.size());
    length += part.size();
  };
  append("[");
  append(rangeText.Of(distance, false));
  append("00 meters ]     ");
  platform::TextLocate(12, 33);
  platform::TextSetColour(12);
  platform::TextWrite(std::string_view(line, length));
  platform::TextLineEnd();
}

}  // namespace

void UpdateStatus() {
  const BattleRecordFields& r = BattleRecord;
  DrawShipIfItSurvives(Side::kLeft);
  if (r.isPlanet == 0) {
    DrawShipIfItSurvives(Side::kRight);
  } else {
    // The planet is drawn in every call, whatever its damage.
    DrawPlanetMarker();
  }

  distance = static_cast<i16>(std::abs(static_cast<int>(leftX) - static_cast<int>(rightX)));
  // The range line and the figures are only text: a screen that keeps no pixels has nothing to
  // show them on. The markers above still place their pens.
  if (!platform::PixelsKept()) return;
  WriteRangeLine();

  // Row by row, the left panel's figure before the right one's.
  platform::TextSetColour(11);
  const SideView& left = SideOf(Side::kLeft);
  const SideView& right = SideOf(Side::kRight);
  // The views by address: a braced list of views would copy both in every call.
  const SideView* const both[] = {&left, &right};
  for (const SideView* me : both) WriteFigure(17, *me, me->shield, "   ");
  for (const SideView* me : both) WriteFigure(18, *me, me->damage, "%   ");
  WriteFigure(19, left, left.crew, "   ");
  // A planet's defenders are not shown.
  if (r.isPlanet == 0) WriteFigure(19, right, right.crew, "   ");
  for (const SideView* me : both) {
    if (me->launcherCount > 0 || me->bayCount > 0) WriteFigure(20, *me, me->ammo, "  ");
  }
}

}  // namespace zem
