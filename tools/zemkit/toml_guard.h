// A check of TOML text before it is parsed. The TOML library's test for non-ASCII whitespace
// has no answer for some code points (U+00A1..U+0499, U+2C8E..U+3087, U+FB06..U+FEFE) and runs
// into undefined behaviour when it meets one. It meets them only where the parser looks for
// whitespace: between tokens, where no non-ASCII character is valid TOML anyway, and after a
// line-ending backslash in a multi-line basic string.
#pragma once

#include <string>
#include <string_view>

namespace zemkit {

// A KitError "source:line:column: ..." when such a character stands where the parser would
// test it; the text is otherwise left to the parser.
void CheckTomlCharacters(std::string_view text, const std::string& sourceName);

}  // namespace zemkit
