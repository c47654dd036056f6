/*
 * Parses the text of a BDF font into bitmaps for the glyphs a code map asks for. Reader hands out
 * lines and counts them, so an error can name its place. ParseBdfFont looks for STARTCHAR in an
 * outer loop and reads one character up to ENDCHAR in an inner one. Unwanted characters are parsed
 * and checked too, then dropped, and any fault throws, so no partly read font is returned.
 */
#include "tools/zemkit/font_bdf.h"

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "tools/zemkit/file_bytes.h"
#include "tools/zemkit/kit_error.h"

namespace zemkit {
namespace {

// Bounds the box sides and the y offset before any ink is allocated, so one bitmap holds at most
// 256 x 256 = 65536 pixels.
constexpr int kLargestBitmap = 256;

// Refers to the text and the source name without copying them, so both must outlive the reader.
struct Reader {
  std::string_view text;
  const std::string& source;
  std::size_t position = 0;
  int line = 0;

  bool Next(std::string& out) {
    if (position >= text.size()) return false;
    const std::size_t end = text.find('\n', position);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    out.assign(text.substr(position, stop - position));
    if (!out.empty() && out.back() == '\r') out.pop_back();
    // After a last line without a newline this is text.size() + 1, which the >= test at the top
    // still takes as the end.
    position = stop + 1;
    ++line;
    return true;
  }

  [[noreturn]] void Fail(const std::string& message) const {
    throw KitError(source + ":" + std::to_string(line) + ": " + message);
  }
};

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

int Integer(const Reader& reader, const std::string& word) {
  try {
    std::size_t used = 0;
    const int value = std::stoi(word, &used);
    // std::stoi alone would read "12x" as 12; here `used` is 2 and the word has 3 characters, so
    // it is refused. Words that are no number or overflow an int throw a logic_error and reach the
    // same message.
    if (used == word.size()) return value;
  } catch (const std::logic_error&) {
  }
  reader.Fail("'" + word + "' is not a number");
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

GlyphBitmaps ParseBdfFont(std::string_view text, const std::string& source, const CodeMap& map) {
  std::map<int32_t, int> wanted;  // code point -> glyph index
  for (int g = 0; g < 96; ++g) {
    // A 0 in the map means the code has no character; its glyph stays empty.
    if (map[g] != 0) wanted.emplace(map[g], g);
  }
  Reader reader{text, source};
  std::string line;
  if (!reader.Next(line) || Words(line).empty() || Words(line)[0] != "STARTFONT") {
    reader.Fail("not a BDF font (it must start with STARTFONT)");
  }
  GlyphBitmaps glyphs;
  bool ended = false;
  while (reader.Next(line)) {
    const auto words = Words(line);
    if (words.empty()) continue;
    if (words[0] == "ENDFONT") {
      ended = true;
      break;
    }
    if (words[0] != "STARTCHAR") continue;
    // Kept because reader.line moves on, while the later messages must point to where the
    // character began.
    const int charLine = reader.line;
    int32_t encoding = -1;
    bool hasBox = false;
    bool hasBitmap = false;
    InkBitmap bitmap;
    bool done = false;
    while (!done && reader.Next(line)) {
      const auto w = Words(line);
      if (w.empty()) continue;
      if (w[0] == "ENCODING") {
        if (w.size() < 2) reader.Fail("ENCODING without a number");
        encoding = Integer(reader, w[1]);
      } else if (w[0] == "BBX") {
        if (w.size() < 5) reader.Fail("BBX needs width, height, x offset and y offset");
        // The rows already read were sized by the box they followed.
        if (hasBitmap) reader.Fail("BBX after BITMAP");
        bitmap.width = Integer(reader, w[1]);
        bitmap.height = Integer(reader, w[2]);
        // The x offset in w[3] must be present but is not used.
        const int yOffset = Integer(reader, w[4]);
        if (bitmap.width < 0 || bitmap.height < 0 || bitmap.width > kLargestBitmap ||
            bitmap.height > kLargestBitmap) {
          reader.Fail("BBX " + w[1] + "x" + w[2] + " is out of reach (0.." +
                      std::to_string(kLargestBitmap) + ")");
        }
        if (yOffset < -kLargestBitmap || yOffset > kLargestBitmap) {
          reader.Fail("BBX y offset " + w[4] + " is out of reach");
        }
        // The top edge's height above the baseline: a box 10 high with y offset -2 gives 8. The
        // range checks above keep the sum small.
        bitmap.top = yOffset + bitmap.height;
        hasBox = true;
      } else if (w[0] == "BITMAP") {
        if (!hasBox) reader.Fail("BITMAP before BBX");
        hasBitmap = true;
        bitmap.ink.assign(static_cast<std::size_t>(bitmap.width) * bitmap.height, 0);
        for (int y = 0; y < bitmap.height; ++y) {
          if (!reader.Next(line)) reader.Fail("the font ends inside a BITMAP");
          const auto row = Words(line);
          // Meeting ENDCHAR here means fewer rows than the box promised; without this test it
          // would be taken for a row of digits.
          if (row.empty() || row[0] == "ENDCHAR") {
            reader.Fail("BITMAP has " + std::to_string(y) + " rows; BBX says " +
                        std::to_string(bitmap.height));
          }
          const std::string& hex = row[0];
          for (int x = 0; x < bitmap.width; ++x) {
            // Each hex digit holds four pixels, leftmost in the highest bit. For x = 5 that is
            // digit 1 and mask 8 >> 1 = 4, so a row "24" has ink there. Digits beyond the width
            // are ignored.
            const std::size_t digit = static_cast<std::size_t>(x / 4);
            if (digit >= hex.size()) reader.Fail("BITMAP row is shorter than the BBX width");
            const int value = HexDigit(hex[digit]);
            if (value < 0) reader.Fail("BITMAP row '" + hex + "' is not hexadecimal");
            if (value & (8 >> (x % 4))) {
              bitmap.ink[static_cast<std::size_t>(y) * bitmap.width + x] = 1;
            }
          }
        }
      } else if (w[0] == "ENDCHAR") {
        done = true;
      } else if (w[0] == "STARTCHAR" || w[0] == "ENDFONT") {
        reader.Fail("character of line " + std::to_string(charLine) + " has no ENDCHAR");
      }
    }
    if (!done)
      reader.Fail("the font ends inside the character of line " + std::to_string(charLine));
    if (hasBox && !hasBitmap) {
      reader.Fail("the character of line " + std::to_string(charLine) + " has no BITMAP");
    }
    const auto found = wanted.find(encoding);
    // A later character with the same encoding replaces an earlier one. One without ENCODING still
    // has -1 and is not kept.
    if (found != wanted.end() && hasBox) glyphs[found->second] = std::move(bitmap);
  }
  // Catches a file cut off between two characters, which the inner loop cannot notice.
  if (!ended) reader.Fail("the font has no ENDFONT");
  return glyphs;
}

GlyphBitmaps ReadBdfFont(const std::string& path, const CodeMap& map) {
  const kit::Bytes bytes = ReadFileBytes(path);
  // The temporary string lives until the call returns, as long as the parser's view of it is
  // needed.
  return ParseBdfFont(std::string(bytes.begin(), bytes.end()), path, map);
}

}  // namespace zemkit
