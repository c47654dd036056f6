// The drawing-macro language: a pen moving from the current point, drawing lines in a colour.
// Figures are drawn hundreds of thousands of times in a battle, so the string is read in place.
#include <algorithm>

#include "platform/platform.h"
#include "viewer/presentation/macro_reader.h"
#include "viewer/presentation/macros.h"

namespace zem {
namespace {

// Keeps a runaway pen within 16-bit coordinates.
int Bounded(int coordinate) {
  return std::clamp(coordinate, -32768, 32767);
}

}  // namespace

void RunDrawingMacro(std::string_view text) {
  macro::Reader in(text);
  platform::Point pen = platform::CurrentPoint();
  int colour = 15;
  bool noDraw = false;
  bool noMove = false;
  while (!in.AtEnd()) {
    const char command = in.NextCommand();
    int n = 0;
    int dx = 0;
    int dy = 0;
    if (command == 'B') {
      noDraw = true;
    } else if (command == 'N') {
      noMove = true;
    } else if (command == 'C') {
      if (in.ReadNumber(n) && n <= 15) colour = n;
    } else if (macro::MoveDirection(command, dx, dy) && in.ReadNumber(n)) {
      const platform::Point to{Bounded(pen.x + dx * n), Bounded(pen.y + dy * n)};
      if (!noDraw) platform::Line(pen.x, pen.y, to.x, to.y, colour);
      if (!noMove) pen = to;
      noDraw = false;
      noMove = false;
    }
    // Anything else is not part of the language as the viewer uses it and is passed over.
  }
  platform::SetCurrentPoint(pen);
}

}  // namespace zem
