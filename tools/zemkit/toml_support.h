// Reading the kit's TOML inputs with positions for the messages, and writing TOML strings.
#pragma once

#include <toml++/toml.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace zemkit {

// Reads and parses a TOML file; a syntax error becomes a KitError "file:line:column: ...".
toml::table ReadTomlFile(const std::string& path);
toml::table ParseTomlText(std::string_view text, const std::string& sourceName);

// "source:line" of a node (just "source" when the node has no position).
std::string Where(const std::string& source, const toml::node& node);

// The node as an integer / string, or a KitError naming the place and `what`.
int64_t RequireInteger(const std::string& source, const toml::node& node, const std::string& what);
std::string RequireString(const std::string& source, const toml::node& node,
                          const std::string& what);

// Each character of a TOML string (UTF-8) stands for one byte: U+0000..U+00FF. Returns false
// when a character lies above U+00FF.
bool BytesFromText(std::string_view utf8, std::string& bytes);

// A TOML basic string holding `bytes`: printable ASCII as it stands, quote and backslash
// escaped, every other byte as \u00XX, so BytesFromText gives the bytes back.
std::string QuoteBytes(std::string_view bytes);

// Lower-case hexadecimal of the bytes, and back (false on an odd length or a non-hex digit).
std::string HexFromBytes(std::string_view bytes);
bool BytesFromHex(std::string_view hex, std::string& bytes);

}  // namespace zemkit
