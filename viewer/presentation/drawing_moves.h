// The drawing-macro language read into moves: a pen moving from the current point, drawing lines
// in a colour. The viewer's figures are literals, so each is read into its moves when the viewer
// is compiled (DrawingMacro) and never read again while it runs; any other text is read as it is
// run. Both go through the one reading below.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "viewer/presentation/macro_reader.h"

namespace zem {

// One move of the pen: its displacement, the colour of its line, whether it draws the line and
// whether the pen moves to the new point.
struct DrawingMove {
  int dx = 0;
  int dy = 0;
  int colour = 15;
  bool draw = true;
  bool follow = true;
};

// Reads the text and hands each move, in order, to `take`. Anything that is not part of the
// language as the viewer uses it is passed over.
template <typename Take>
constexpr void ReadDrawingMoves(std::string_view text, Take take) {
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
      take(DrawingMove{dx * n, dy * n, colour, !noDraw, !noMove});
      noDraw = false;
      noMove = false;
    }
  }
}

// A drawing-macro literal with its moves, read when it is compiled.
class DrawingMacro {
 public:
  // The most moves a figure of the viewer has (the planet's rays, the torpedoes' crosses).
  static constexpr std::size_t kMostMoves = 8;

  consteval explicit DrawingMacro(std::string_view text) : text_(text) {
    ReadDrawingMoves(text, [this](const DrawingMove& move) {
      if (count_ == kMostMoves) throw "a drawing macro with more moves than DrawingMacro holds";
      moves_[count_++] = move;
    });
  }

  constexpr std::string_view text() const { return text_; }
  constexpr std::span<const DrawingMove> moves() const { return {moves_.data(), count_}; }

 private:
  std::string_view text_;
  std::array<DrawingMove, kMostMoves> moves_{};
  std::size_t count_ = 0;
};

}  // namespace zem
