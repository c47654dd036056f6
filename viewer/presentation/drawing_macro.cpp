// Running drawing macros: every move from the pen, in order, one line for each move that draws.
#include "platform/platform.h"
#include "viewer/presentation/drawing_moves.h"
#include "viewer/presentation/macros.h"

namespace zem {
namespace {

// Keeps a runaway pen within 16-bit coordinates.
int Bounded(int coordinate) {
  return coordinate < -32768 ? -32768 : (coordinate > 32767 ? 32767 : coordinate);
}

// One move from the pen. Expanded where the moves are run: most figures are three short lines,
// and a call for each move costs as much as the move.
[[gnu::always_inline]] inline void Run(const DrawingMove& move, platform::Point& pen) {
  const platform::Point to{Bounded(pen.x + move.dx), Bounded(pen.y + move.dy)};
  if (move.draw) platform::Line(pen.x, pen.y, to.x, to.y, move.colour);
  if (move.follow) pen = to;
}

}  // namespace

// Every figure starts from the current point, which the pen leaves where the moves end.
void RunDrawingMacro(const DrawingMacro& macro) {
  platform::Point pen = platform::CurrentPoint();
  for (const DrawingMove& move : macro.moves()) Run(move, pen);
  platform::SetCurrentPoint(pen);
}

void RunDrawingMacro(std::string_view text) {
  platform::Point pen = platform::CurrentPoint();
  ReadDrawingMoves(text, [&pen](const DrawingMove& move) { Run(move, pen); });
  platform::SetCurrentPoint(pen);
}

}  // namespace zem
