// Reading the two macro languages: one-letter commands, case-insensitive, blanks and tabs
// skipped between items, numbers of 1 to 5 decimal digits. Reads in place, without allocating.
#pragma once

#include <cstddef>
#include <string_view>

namespace zem::macro {

constexpr int kMaxDigits = 5;

class Reader {
 public:
  constexpr explicit Reader(std::string_view text) : text_(text) {}

  // True when only blanks are left.
  constexpr bool AtEnd() {
    SkipBlanks();
    return position_ >= text_.size();
  }

  // The next command letter in upper case; call only when !AtEnd().
  constexpr char NextCommand() {
    SkipBlanks();
    return Upper(text_[position_++]);
  }

  // The next character in upper case without skipping blanks, or 0 at the end.
  constexpr char PeekAdjacent() const {
    return position_ < text_.size() ? Upper(text_[position_]) : '\0';
  }
  constexpr void Advance() { ++position_; }

  // Reads a number of 1 to 5 digits after optional blanks. Without a digit nothing is consumed
  // (beyond the blanks) and the result is false.
  constexpr bool ReadNumber(int& value) {
    SkipBlanks();
    int digits = 0;
    value = 0;
    while (digits < kMaxDigits && position_ < text_.size() && IsDigit(text_[position_])) {
      value = value * 10 + (text_[position_] - '0');
      ++position_;
      ++digits;
    }
    return digits > 0;
  }

  static constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

 private:
  static constexpr char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  constexpr void SkipBlanks() {
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t')) {
      ++position_;
    }
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

// The displacement of one unit of a drawing move; false for a letter that is not a move.
constexpr bool MoveDirection(char command, int& dx, int& dy) {
  switch (command) {
    case 'U':
      dx = 0, dy = -1;
      return true;
    case 'D':
      dx = 0, dy = 1;
      return true;
    case 'L':
      dx = -1, dy = 0;
      return true;
    case 'R':
      dx = 1, dy = 0;
      return true;
    case 'E':
      dx = 1, dy = -1;
      return true;
    case 'F':
      dx = 1, dy = 1;
      return true;
    case 'G':
      dx = -1, dy = 1;
      return true;
    case 'H':
      dx = -1, dy = -1;
      return true;
    default:
      return false;
  }
}

constexpr bool IsNoteLetter(char command) {
  return command >= 'A' && command <= 'G';
}

}  // namespace zem::macro
