/*
 * Turns parsed TOML nodes into plain values and converts raw bytes to and from the two text forms
 * the kit uses, one-character-per-byte strings and hexadecimal. The node readers throw a KitError
 * that carries the position from Where, while the two decoders report bad text by returning false,
 * so their callers word the message. Nothing is kept between calls.
 */
#include "tools/zemkit/toml_support.h"

#include "tools/zemkit/kit_error.h"

namespace zemkit {

std::string Where(const std::string& source, const toml::node& node) {
  const auto line = node.source().begin.line;
  if (line == 0) return source;
  return source + ":" + std::to_string(line);
}

int64_t RequireInteger(const std::string& source, const toml::node& node, const std::string& what) {
  // There is no conversion between TOML types: a float such as 3.0 is refused even though its
  // value is whole.
  if (const auto* value = node.as_integer()) return value->get();
  throw KitError(Where(source, node) + ": " + what + " must be an integer");
}

std::string RequireString(const std::string& source, const toml::node& node,
                          const std::string& what) {
  if (const auto* value = node.as_string()) return value->get();
  throw KitError(Where(source, node) + ": " + what + " must be a string");
}

// The output is cleared first and filled as the text is read, so after a false return it holds the
// characters converted before the bad one.
bool BytesFromText(std::string_view utf8, std::string& bytes) {
  bytes.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      bytes.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // Only two-byte sequences reach U+00FF at most: C2 or C3 followed by a continuation byte.
    if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= utf8.size()) return false;
    const auto next = static_cast<unsigned char>(utf8[i + 1]);
    if ((next & 0xC0) != 0x80) return false;
    // The lead byte gives the top two bits and the continuation byte the lower six: C3 A9 becomes
    // (3 << 6) | 0x29 = 0xE9.
    bytes.push_back(static_cast<char>(((lead & 0x1F) << 6) | (next & 0x3F)));
    i += 2;
  }
  return true;
}

std::string QuoteBytes(std::string_view bytes) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : bytes) {
    // Where char is signed, bytes from 0x80 up would be negative and index outside kDigits without
    // this cast.
    const auto b = static_cast<unsigned char>(c);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
    } else {
      out += "\\u00";
      out += kDigits[b >> 4];
      out += kDigits[b & 15];
    }
  }
  out += '"';
  return out;
}

std::string HexFromBytes(std::string_view bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

bool BytesFromHex(std::string_view hex, std::string& bytes) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  bytes.clear();
  // An odd length leaves the output empty, whereas a bad digit leaves the pairs before it.
  if (hex.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]);
    const int low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

}  // namespace zemkit
