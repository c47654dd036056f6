// TOML text made safe for the TOML library before it is parsed. The library's test for
// non-ASCII whitespace has no answer for some code points (U+00A1..U+0499, U+2C8E..U+3087 but
// U+3000, U+FB06..U+FEFE) and runs into undefined behaviour when it meets one, which it may do
// wherever it looks for the end of a token, also while it reports a broken value. So no such
// character reaches it: in basic strings each becomes its \uXXXX escape, a literal string that
// holds one is written as the equal basic string, in comments each becomes '?'. Between tokens,
// where no such character is valid TOML, it is refused.
#pragma once

#include <string>
#include <string_view>

namespace zemkit {

// The text with the same meaning and none of those characters; a KitError
// "source:line:column: ..." for one that stands outside strings and comments.
std::string SafeTomlText(std::string_view text, const std::string& sourceName);

}  // namespace zemkit
