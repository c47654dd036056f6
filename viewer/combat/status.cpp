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

// A number's text between what stands before and after it on screen. The panels write every
// figure again after every shot and every step, and most values have not changed since, so the
// text is made again only when its value has; what stands around a number never changes for its
// place.
struct NumberLine {
  bool made = false;
  i32 value = 0;
  // The range line is the longest: "[", a sign place and five digits, "00 meters ]     ".
  char text[32] = {};
  std::size_t numberEnd = 0;  // where the text after the number starts
  std::size_t length = 0;

  std::string_view Of(i32 wanted, std::string_view before, bool trailingBlank,
                      std::string_view after) {
    if (!made || value != wanted) Make(wanted, before, trailingBlank, after);
    return std::string_view(text, length);
  }

  // Out of line: the figures seldom change, and the call that finds its text made stays short.
  [[gnu::noinline]] void Make(i32 wanted, std::string_view before, bool trailingBlank,
                              std::string_view after) {
    std::memcpy(text, before.data(), before.size());
    numberEnd = before.size() + FormatNumberInto(wanted, trailingBlank, text + before.size());
    std::memcpy(text + numberEnd, after.data(), after.size());
    length = numberEnd + after.size();
    value = wanted;
    made = true;
  }
};
static_assert(1 + kLongestNumberText + 16 <= sizeof NumberLine{}.text);

// One per figure place: rows 17 to 20 of both panels, each row with its tail, which clears what
// a longer earlier figure left behind.
constexpr int kFirstFigureRow = 17;
constexpr int kFigureRows = 4;
constexpr std::string_view kFigureTails[kFigureRows] = {"   ", "%   ", "   ", "  "};
NumberLine figureLines[kFigureRows][2];
NumberLine rangeLine;

// A figure: its number with the trailing blank, then its row's tail, written one after the other.
void WriteFigure(int row, Side side, i16 value) {
  const int place = row - kFirstFigureRow;
  NumberLine& shown = figureLines[place][side == Side::kRight ? 1 : 0];
  const std::string_view text = shown.Of(value, "", true, kFigureTails[place]);
  platform::TextLocate(row, SideOf(side).figureColumn);
  platform::TextWrite(text.substr(0, shown.numberEnd));
  platform::TextWrite(text.substr(shown.numberEnd));
}

void WriteRangeLine() {
  const std::string_view line = rangeLine.Of(distance, "[", false, "00 meters ]     ");
  platform::TextLocate(12, 33);
  platform::TextSetColour(12);
  platform::TextWrite(line);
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
  WriteRangeLine();

  // Row by row, the left panel's figure before the right one's.
  platform::TextSetColour(11);
  const SideView& left = SideOf(Side::kLeft);
  const SideView& right = SideOf(Side::kRight);
  WriteFigure(17, Side::kLeft, left.shield);
  WriteFigure(17, Side::kRight, right.shield);
  WriteFigure(18, Side::kLeft, left.damage);
  WriteFigure(18, Side::kRight, right.damage);
  WriteFigure(19, Side::kLeft, left.crew);
  // A planet's defenders are not shown.
  if (r.isPlanet == 0) WriteFigure(19, Side::kRight, right.crew);
  if (left.launcherCount > 0 || left.bayCount > 0) WriteFigure(20, Side::kLeft, left.ammo);
  if (right.launcherCount > 0 || right.bayCount > 0) WriteFigure(20, Side::kRight, right.ammo);
}

}  // namespace zem
