// The live figures of the combat screen: markers, the range line and both panels' numbers. The
// text is put together in fixed buffers, so a call allocates nothing.
#include "viewer/combat/status.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "viewer/core/state.h"
#include "viewer/presentation/macros.h"
#include "viewer/presentation/number_text.h"

namespace zem {
namespace {

bool ShipShown(i16 damage, i16 owner) {
  return damage < 100 || (damage < 150 && owner == 2);
}

// A figure: its number with the trailing blank, then its row's tail, which clears what a longer
// earlier figure left behind.
void WriteFigure(int row, int column, i16 value, std::string_view tail) {
  platform::TextLocate(row, column);
  platform::TextWrite(FormatNumber(value));  // at most 7 characters: kept inside the string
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
  append(FormatNumberBare(distance));
  append("00 meters ]     ");
  platform::TextLocate(12, 33);
  platform::TextSetColour(12);
  platform::TextWrite(std::string_view(line, length));
  platform::TextLineEnd();
}

}  // namespace

void UpdateStatus() {
  const BattleRecordFields& r = BattleRecord;
  platform::SetPixel(leftX, 100, 0);
  if (ShipShown(r.leftDamage, r.leftOwner)) RunDrawingMacro("c11u20f10g10");
  if (r.isPlanet == 0) {
    platform::SetPixel(rightX, 100, 0);
    if (ShipShown(r.rightDamage, r.rightOwner)) RunDrawingMacro("c14u20g10f10");
  } else {
    // The planet is drawn in every call, whatever its damage.
    platform::Circle(rightX, 90, 15, 14);
    platform::Circle(rightX, 90, 7, 14);
    platform::SetPixel(rightX, 90, 0);
    RunDrawingMacro("c14nu15nd15nr15nl15ne10nf10ng10nh10");
  }

  distance = static_cast<i16>(std::abs(static_cast<int>(leftX) - static_cast<int>(rightX)));
  WriteRangeLine();

  platform::TextSetColour(11);
  WriteFigure(17, 27, r.leftShield, "   ");
  WriteFigure(17, 66, r.rightShield, "   ");
  WriteFigure(18, 27, r.leftDamage, "%   ");
  WriteFigure(18, 66, r.rightDamage, "%   ");
  WriteFigure(19, 27, r.leftCrew, "   ");
  if (r.isPlanet == 0) WriteFigure(19, 66, r.rightCrew, "   ");
  if (r.leftLauncherCount > 0 || r.leftBayCount > 0) WriteFigure(20, 27, r.leftAmmo, "  ");
  if (r.rightLauncherCount > 0 || r.rightBayCount > 0) WriteFigure(20, 66, r.rightAmmo, "  ");
}

}  // namespace zem
