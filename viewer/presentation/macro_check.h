// Strict checks that a literal stays inside the subset of the two languages the runners
// implement exactly: for drawing, C 0..15 before the first drawing move, moves U D L R E F G H
// with a number, B and N only before a move; for music, T 32..255, L 1..64, O 0..6, MS and the
// notes A to G. The runners themselves pass over what they do not know. Evaluated when the
// viewer is compiled, over every literal it uses (macro_literals.h).
#pragma once

#include <string_view>

#include "viewer/presentation/macro_reader.h"

namespace zem {

constexpr bool IsValidDrawingMacro(std::string_view text) {
  macro::Reader in(text);
  bool noDraw = false;
  bool noMove = false;
  bool colourSet = false;
  bool anyMove = false;
  while (!in.AtEnd()) {
    const char command = in.NextCommand();
    int n = 0;
    int dx = 0;
    int dy = 0;
    if (command == 'B' || command == 'N') {
      bool& flag = command == 'B' ? noDraw : noMove;
      if (flag) return false;
      flag = true;
    } else if (command == 'C') {
      if (noDraw || noMove) return false;  // a prefix belongs to a move
      if (!in.ReadNumber(n) || n > 15) return false;
      colourSet = true;
    } else if (macro::MoveDirection(command, dx, dy)) {
      if (!in.ReadNumber(n)) return false;
      // The colour in force before the string must never show.
      if (!noDraw && !colourSet) return false;
      noDraw = false;
      noMove = false;
      anyMove = true;
    } else {
      return false;
    }
  }
  return anyMove && !noDraw && !noMove;
}

constexpr bool IsValidMusicMacro(std::string_view text) {
  macro::Reader in(text);
  bool anyNote = false;
  while (!in.AtEnd()) {
    const char command = in.NextCommand();
    int n = 0;
    // Sharps, flats, dots, per-note lengths and over-long numbers all end up here as letters
    // or digits outside the subset.
    if (macro::IsNoteLetter(command)) {
      anyNote = true;
    } else if (command == 'T') {
      if (!in.ReadNumber(n) || n < 32 || n > 255) return false;
    } else if (command == 'L') {
      if (!in.ReadNumber(n) || n < 1 || n > 64) return false;
    } else if (command == 'O') {
      if (!in.ReadNumber(n) || n > 6) return false;
    } else if (command == 'M') {
      if (in.PeekAdjacent() != 'S') return false;
      in.Advance();
    } else {
      return false;
    }
  }
  return anyNote;
}

}  // namespace zem
