#include "tools/zemkit/toml_guard.h"

#include <algorithm>
#include <cstdio>

#include "tools/zemkit/kit_error.h"

namespace zemkit {
namespace {

bool Untestable(char32_t c) {
  return (c >= 0xA1 && c <= 0x499) || (c >= 0x2C8E && c <= 0x3087 && c != 0x3000) ||
         (c >= 0xFB06 && c <= 0xFEFE);
}

// Walks the text as the TOML lexer sees it (comments, the four kinds of strings, what lies
// between them) and writes it out again.
class Rewriter {
 public:
  Rewriter(std::string_view text, const std::string& source) : text_(text), source_(source) {}

  std::string Run() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '#') {
        Comment();
      } else if (StartsWith("\"\"\"")) {
        BasicString(true);
      } else if (StartsWith("'''")) {
        LiteralString(true);
      } else if (c == '"') {
        BasicString(false);
      } else if (c == '\'') {
        LiteralString(false);
      } else {
        if (Untestable(CodePoint())) Refuse("this character may stand only in a string or comment");
        CopyCharacter();
      }
    }
    return out_;
  }

 private:
  bool StartsWith(std::string_view s) const { return text_.substr(at_, s.size()) == s; }

  // Length in bytes of the UTF-8 sequence at the current byte (1 for a stray byte).
  std::size_t SequenceLength() const {
    const auto lead = static_cast<unsigned char>(text_[at_]);
    const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return at_ + n <= text_.size() ? n : 1;
  }

  // The code point at the current byte; 0 for what is not a whole sequence of up to 3 bytes.
  char32_t CodePoint() const {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text_[at_ + i]); };
    switch (SequenceLength()) {
      case 1:
        return b(0) < 0x80 ? b(0) : 0;
      case 2:
        return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
      case 3:
        return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
      default:
        return 0;
    }
  }

  void Skip(std::size_t bytes) {
    for (std::size_t i = 0; i < bytes && at_ < text_.size(); ++i, ++at_) {
      if (text_[at_] == '\n') {
        ++line_;
        lineStart_ = at_ + 1;
      }
    }
  }

  void CopyCharacter() {
    const std::size_t n = SequenceLength();
    out_.append(text_.substr(at_, n));
    Skip(n);
  }

  void Copy(std::size_t bytes) {
    out_.append(text_.substr(at_, bytes));
    Skip(bytes);
  }

  void Escaped(char32_t c) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
    out_ += escape;
    Skip(SequenceLength());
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

  void Comment() {
    while (at_ < text_.size() && text_[at_] != '\n') {
      if (Untestable(CodePoint())) {
        out_ += '?';
        Skip(SequenceLength());
      } else {
        CopyCharacter();
      }
    }
  }

  bool AtEnd(bool multiLine) const {
    return at_ >= text_.size() || (!multiLine && text_[at_] == '\n');
  }

  void BasicString(bool multiLine) {
    Copy(multiLine ? 3 : 1);
    while (!AtEnd(multiLine)) {
      if (multiLine ? StartsWith("\"\"\"") : text_[at_] == '"') {
        Copy(multiLine ? 3 : 1);
        // Up to two more quotes belong to the content of a multi-line string.
        for (int i = 0; multiLine && i < 2 && at_ < text_.size() && text_[at_] == '"'; ++i) {
          Copy(1);
        }
        return;
      }
      if (text_[at_] == '\\') {
        Copy(1);
        if (at_ >= text_.size()) return;
        if (Untestable(CodePoint())) Refuse("this character cannot follow a backslash");
        CopyCharacter();
      } else if (Untestable(CodePoint())) {
        Escaped(CodePoint());
      } else {
        CopyCharacter();
      }
    }
  }

  // A literal string is copied as it stands, unless it holds such a character: then it is
  // written as a basic string of the same content.
  void LiteralString(bool multiLine) {
    const std::size_t quotes = multiLine ? 3 : 1;
    std::size_t end = at_ + quotes;
    bool rewrite = false;
    const std::size_t start = at_;
    const std::size_t startLine = line_, startLineStart = lineStart_;
    const std::string_view close = multiLine ? "'''" : "'";
    while (end < text_.size() && text_.substr(end, close.size()) != close &&
           (multiLine || text_[end] != '\n')) {
      at_ = end;
      if (Untestable(CodePoint())) rewrite = true;
      end += SequenceLength();
    }
    at_ = start;
    line_ = startLine;
    lineStart_ = startLineStart;
    if (!rewrite) {
      Copy(end - at_);
      if (at_ < text_.size() && text_.substr(at_, close.size()) == close) Copy(close.size());
    } else {
      out_ += multiLine ? "\"\"\"" : "\"";
      Skip(quotes);
      while (at_ < end) {
        const char c = text_[at_];
        if (c == '\\' || c == '"') {
          out_ += '\\';
          Copy(1);
        } else if (Untestable(CodePoint())) {
          Escaped(CodePoint());
        } else {
          CopyCharacter();
        }
      }
      if (at_ < text_.size() && text_.substr(at_, close.size()) == close) {
        Skip(close.size());
        // Up to two more quotes belong to the content of a multi-line string.
        for (int i = 0; multiLine && i < 2 && at_ < text_.size() && text_[at_] == '\''; ++i) {
          Copy(1);
        }
        out_ += multiLine ? "\"\"\"" : "\"";
      }
      return;
    }
    for (int i = 0; multiLine && i < 2 && at_ < text_.size() && text_[at_] == '\''; ++i) Copy(1);
  }

  std::string_view text_;
  const std::string& source_;
  std::string out_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  std::size_t lineStart_ = 0;
};

}  // namespace

std::string SafeTomlText(std::string_view text, const std::string& sourceName) {
  // Every such character lies above U+00A0, so a text of ASCII alone goes to the parser as it
  // is; the kit's own dumps are such texts.
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return std::string(text);
  return Rewriter(text, sourceName).Run();
}

}  // namespace zemkit
