#include "tools/zemkit/toml_guard.h"

#include "tools/zemkit/kit_error.h"

namespace zemkit {
namespace {

// Walks the text as the TOML lexer sees it: comments, the four kinds of strings, and what lies
// between them.
class Scanner {
 public:
  Scanner(std::string_view text, const std::string& source) : text_(text), source_(source) {}

  void Run() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '#') {
        SkipComment();
      } else if (StartsWith("\"\"\"")) {
        MultiLineString('"', true);
      } else if (StartsWith("'''")) {
        MultiLineString('\'', false);
      } else if (c == '"' || c == '\'') {
        SingleLineString(c);
      } else if (static_cast<unsigned char>(c) >= 0x80) {
        Refuse("a non-ASCII character outside a string or comment");
      } else {
        Advance();
      }
    }
  }

 private:
  bool StartsWith(std::string_view s) const { return text_.substr(at_, s.size()) == s; }

  void Advance() {
    if (text_[at_] == '\n') {
      ++line_;
      lineStart_ = at_ + 1;
    }
    ++at_;
  }

  // The code point starting at the current byte (0 when it is not valid UTF-8: the parser
  // refuses that on its own).
  char32_t CodePoint() const {
    const auto b = [&](std::size_t i) {
      return at_ + i < text_.size() ? static_cast<unsigned char>(text_[at_ + i]) : 0u;
    };
    const unsigned lead = b(0);
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) return ((lead & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    if ((lead & 0xF0) == 0xE0)
      return ((lead & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    return 0;
  }

  [[noreturn]] void Refuse(const char* what) const {
    // Columns count characters, as the parser's messages do.
    std::size_t column = 1;
    for (std::size_t i = lineStart_; i < at_; ++i) {
      if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++column;
    }
    throw KitError(source_ + ":" + std::to_string(line_) + ":" + std::to_string(column) + ": " +
                   what);
  }

  void SkipComment() {
    while (at_ < text_.size() && text_[at_] != '\n') Advance();
  }

  void SingleLineString(char quote) {
    Advance();
    while (at_ < text_.size() && text_[at_] != '\n') {
      const char c = text_[at_];
      Advance();
      if (c == quote) return;
      if (c == '\\' && quote == '"' && at_ < text_.size() && text_[at_] != '\n') Advance();
    }
  }

  void MultiLineString(char quote, bool escapes) {
    const std::string_view close = quote == '"' ? "\"\"\"" : "'''";
    for (int i = 0; i < 3; ++i) Advance();
    while (at_ < text_.size()) {
      if (StartsWith(close)) {
        for (int i = 0; i < 3; ++i) Advance();
        // Up to two more quotes belong to the content.
        for (int i = 0; i < 2 && at_ < text_.size() && text_[at_] == quote; ++i) Advance();
        return;
      }
      const char c = text_[at_];
      Advance();
      if (c != '\\' || !escapes || at_ >= text_.size()) continue;
      const char next = text_[at_];
      if (next == ' ' || next == '\t' || next == '\r' || next == '\n') {
        // A line-ending backslash: the parser skips the whitespace after it and tests the first
        // character that follows.
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\r' || text_[at_] == '\n')) {
          Advance();
        }
        if (at_ < text_.size() && Untestable(CodePoint())) {
          Refuse("a line-ending backslash may not be followed by this character");
        }
      } else {
        Advance();
      }
    }
  }

  static bool Untestable(char32_t c) {
    return (c >= 0xA1 && c <= 0x499) || (c >= 0x2C8E && c <= 0x3087 && c != 0x3000) ||
           (c >= 0xFB06 && c <= 0xFEFE);
  }

  std::string_view text_;
  const std::string& source_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  std::size_t lineStart_ = 0;
};

}  // namespace

void CheckTomlCharacters(std::string_view text, const std::string& sourceName) {
  Scanner(text, sourceName).Run();
}

}  // namespace zemkit
