// TOML text with characters the TOML library's whitespace test cannot classify (it runs into
// undefined behaviour on them): the kit gives the library none of them, and the document keeps
// its meaning, or is refused with the character's place.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tools/zemkit/kit_error.h"
#include "tools/zemkit/toml_support.h"

namespace zemkit {
namespace {

using namespace std::string_literals;

struct TomlCase {
  const char* what;
  std::string text;
  std::string error;                          // the start of the refusal; empty: parsed
  std::map<std::string, std::string> values;  // what the parsed strings hold
};

TEST(HostileKitToml, UnclassifiableCharactersNeverReachTheParser) {
  const TomlCase cases[] = {
      {"found by fuzzing: U+0487 after a value",
       "records = 4\x01\x00\x00\x1c"
       "2k\xd2\x87ng\"\nd"s,
       "t.toml:1:18: this character may stand only in a string or comment",
       {}},
      {"found by fuzzing: U+FEBF in a literal string after a broken value",
       "seC= 2S'''SSCC\xef\xba\xbfSleftLaunchSSSS",
       "t.toml:1:",
       {}},
      {"U+00E9 between tokens",
       "a = 1 \xc3\xa9",
       "t.toml:1:7: this character may stand only in a string or comment",
       {}},
      {"U+3001 on a later line",
       "a = 1\n\xe3\x80\x81",
       "t.toml:2:1: this character may stand only in a string or comment",
       {}},
      {"after a backslash", "a = \"\\\xc3\xa9\"", "t.toml:1:7: this character cannot follow", {}},
      {"basic strings, keys and comments keep their meaning",
       "\"k\xc3\xa9y\" = \"\xc3\xa9\xd2\x87\" # \xe3\x80\x81\n"
       "d = \"\"\"\\\n  x\xc3\xa9\"\"\"\ne = \"\\\"\xc3\xa9\"\n",
       "",
       {{"k\xc3\xa9y", "\xc3\xa9\xd2\x87"}, {"d", "x\xc3\xa9"}, {"e", "\"\xc3\xa9"}}},
      {"literal strings keep their meaning, backslashes and quotes included",
       "b = 'a\\\"\xc3\xa9'\nc = '''\n\xc3\xa9\"\"'''''\nf = 'plain \xe4\xb8\x80'\n",
       "",
       {{"b", "a\\\"\xc3\xa9"}, {"c", "\xc3\xa9\"\"''"}, {"f", "plain \xe4\xb8\x80"}}},
      {"ASCII alone keeps its meaning: literal and basic strings, comments",
       "# a comment\nb = 'a\\\"#'\nc = \"q\\\"\" # \"\n",
       "",
       {{"b", "a\\\"#"}, {"c", "q\""}}},
      {"a broken ASCII text keeps its place", "a = 1\nb = 'x\n", "t.toml:2:", {}},
  };
  for (const TomlCase& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      const toml::table table = ParseTomlText(c.text, "t.toml");
      EXPECT_EQ(c.error, "");
      for (const auto& [key, value] : c.values) {
        const auto* node = table.get(key);
        ASSERT_NE(node, nullptr) << key;
        EXPECT_EQ(node->value<std::string>().value_or("(not a string)"), value) << key;
      }
    } catch (const KitError& e) {
      ASSERT_NE(c.error, "") << e.what();
      EXPECT_EQ(std::string(e.what()).substr(0, c.error.size()), c.error) << e.what();
    }
  }
}

}  // namespace
}  // namespace zemkit
