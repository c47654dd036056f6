// TOML text the kit refuses before its parser sees it: characters the parser's whitespace test
// cannot classify, where it would test them. Everything else of such text is the parser's.
#include <gtest/gtest.h>

#include <string>

#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/toml_support.h"

namespace zemkit {
namespace {

using namespace std::string_literals;

struct TomlCase {
  const char* what;
  std::string text;
  std::string error;  // empty: parsed
};

TEST(HostileKitToml, CharactersTheParserCannotTestAreRefusedWithTheirPlace) {
  const TomlCase cases[] = {
      {"found by fuzzing: U+0487 after a value",
       "records = 4\x01\x00\x00\x1c"
       "2k\xd2\x87ng\"\nd"s,
       "t.toml:1:18: a non-ASCII character outside a string or comment"},
      {"U+00E9 between tokens", "a = 1 \xc3\xa9",
       "t.toml:1:7: a non-ASCII character outside a string or comment"},
      {"U+3001 on a later line", "a = 1\n\xe3\x80\x81",
       "t.toml:2:1: a non-ASCII character outside a string or comment"},
      {"after a line-ending backslash", "a = \"\"\"x\\\n  \xc3\xa9y\"\"\"",
       "t.toml:2:3: a line-ending backslash may not be followed by this character"},
      {"in strings, keys and comments",
       "\"k\xc3\xa9y\" = \"\xc3\xa9\xd2\x87\" # \xe3\x80\x81\n"
       "b = '\xc3\xa9'\nc = '''\xc3\xa9'''\nd = \"\"\"\\\n  x\xc3\xa9\"\"\"\ne = \"\\\"\xc3\xa9\"",
       ""},
      {"quotes closing a multi-line string", "a = \"\"\"x\"\"\"\"\nb = '\xc3\xa9'", ""},
  };
  for (const TomlCase& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ParseTomlText(c.text, "t.toml");
      EXPECT_EQ(c.error, "");
    } catch (const KitError& e) {
      EXPECT_EQ(e.what(), c.error);
    }
  }
}

}  // namespace
}  // namespace zemkit
