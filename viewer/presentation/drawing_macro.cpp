// The drawing-macro language: a pen moving from the current point, drawing lines in a colour.
// Figures are drawn hundreds of thousands of times in a battle, so a string is read once into
// its moves (displacement, colour, whether it draws and whether the pen follows) and kept; later
// runs of the same string replay the moves. The strings are literals, so a figure is found by
// where its text lies and confirmed by the text itself.
#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/platform.h"
#include "viewer/presentation/kept_texts.h"
#include "viewer/presentation/macro_reader.h"
#include "viewer/presentation/macros.h"

namespace zem {
namespace {

struct Move {
  int dx = 0;
  int dy = 0;
  int colour = 15;
  bool draw = true;
  bool follow = true;  // the pen moves to the new point
};

// Figures longer than this are run straight from their text, not kept.
constexpr std::size_t kLongestKeptText = 64;
constexpr std::size_t kMostKeptMoves = 32;
constexpr std::size_t kKeptFigures = 64;

struct Figure : KeptText<kLongestKeptText> {
  std::array<Move, kMostKeptMoves> moves{};
  std::size_t moveCount = 0;
};

KeptTexts<Figure, kKeptFigures> figures;

// Keeps a runaway pen within 16-bit coordinates.
int Bounded(int coordinate) {
  return coordinate < -32768 ? -32768 : (coordinate > 32767 ? 32767 : coordinate);
}

// Reads the string and hands each move, in order, to `take`; false from `take` stops the reading.
template <typename Take>
void ReadMoves(std::string_view text, Take take) {
  macro::Reader in(text);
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
      if (!take(Move{dx * n, dy * n, colour, !noDraw, !noMove})) return;
      noDraw = false;
      noMove = false;
    }
    // Anything else is not part of the language as the viewer uses it and is passed over.
  }
}

// One move from the pen. Expanded where the figure is run: most figures are three short lines,
// and a call for each move costs as much as the move.
[[gnu::always_inline]] inline void Run(const Move& move, platform::Point& pen) {
  const platform::Point to{Bounded(pen.x + move.dx), Bounded(pen.y + move.dy)};
  if (move.draw) platform::Line(pen.x, pen.y, to.x, to.y, move.colour);
  if (move.follow) pen = to;
}

// Reads the text into a slot; null, with nothing kept, when its moves are too many to keep. Out
// of line: it runs once for each literal.
[[gnu::noinline]] const Figure* KeepFigure(std::string_view text) {
  std::array<Move, kMostKeptMoves> moves{};
  std::size_t moveCount = 0;
  bool fits = true;
  ReadMoves(text, [&](const Move& move) {
    if (moveCount == kMostKeptMoves) return fits = false;
    moves[moveCount++] = move;
    return true;
  });
  if (!fits) return nullptr;
  Figure& figure = figures.SlotFor(text);
  figure = Figure{};
  figure.moves = moves;
  figure.moveCount = moveCount;
  figure.KeepText(text);
  return &figure;
}

// The kept figure of the text, read now when it is not kept yet; null when it is too long to keep.
const Figure* KeptFigure(std::string_view text) {
  if (text.size() > kLongestKeptText) return nullptr;
  if (const Figure* kept = figures.Find(text, [](const Figure&) { return true; })) return kept;
  return KeepFigure(text);
}

}  // namespace

// Every figure starts from the current point, which the pen leaves where the moves end.
void RunDrawingMacro(std::string_view text) {
  platform::Point pen = platform::CurrentPoint();
  if (const Figure* figure = KeptFigure(text)) {
    for (std::size_t k = 0; k < figure->moveCount; ++k) Run(figure->moves[k], pen);
  } else {
    ReadMoves(text, [&](const Move& move) {
      Run(move, pen);
      return true;
    });
  }
  platform::SetCurrentPoint(pen);
}

}  // namespace zem
