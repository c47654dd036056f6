// Every figure and sound of the viewer is a literal string; each must stay inside the part of
// the two languages that the runners implement exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "viewer/presentation/macros.h"

namespace zem {
namespace {

const std::set<std::string> kDrawingLiterals = {
    "c11u20f10g10",
    "c0u20f10g10",
    "c14u20g10f10",
    "c0u20g10f10",
    "c14nu15nd15nr15nl15ne10nf10ng10nh10",
    "c11u6f3g3",
    "c14u6f3g3",
    "c0u6f3g3",
    "c11u6g3f3",
    "c14u6g3f3",
    "c0u6g3f3",
    "c12nu7nd7nl7nr7c15ne3nf3ng3nh3",
    "c0nu7nd7nl7nr7ne3nf3ng3nh3",
    "c12ne5nf5ng5nh5c15nu3nd3nl3nr3",
    "c0ne5nf5ng5nh5nu3nd3nl3nr3",
    "c7r105c15d93l105c7u93",
    "bu4c15r109c7d101l113c15u101r5",
};

const std::set<std::string> kMusicLiterals = {
    "l64t255o4ab",
    "l64t255o0ababgfgfgfabgabbabcgbagcb",
    "l64t255mso3f",
    "l64t255o5cg",
    "t255l64o5c",
    "t255l64o4c",
    "t255l64fgfgfbfgfbfgfbabcbgcbfcgbcgcbgcb",
};

TEST(MacroLiterals, AllAreInsideTheImplementedSubset) {
  for (const auto& s : kDrawingLiterals) EXPECT_TRUE(IsValidDrawingMacro(s)) << s;
  for (const auto& s : kMusicLiterals) EXPECT_TRUE(IsValidMusicMacro(s)) << s;
}

TEST(MacroLiterals, ChecksRejectWhatTheRunnersDoNotImplement) {
  const char* const badDrawings[] = {
      "",            // draws nothing
      "u20f10",      // draws before any colour is set
      "c16u1",       // no such colour
      "c11u",        // move without its number
      "c",           // colour without its number
      "c11u123456",  // six digits
      "c11m10,20",   // absolute move
      "c11ta90u5",   // turning
      "c11p1,2",     // painting
      "c11nc3u2",    // prefix before a colour
      "c11u5n",      // prefix with no move after it
      "c11bbu5",     // a prefix twice
      "c11u5s4",     // scaling
  };
  for (const char* s : badDrawings) EXPECT_FALSE(IsValidDrawingMacro(s)) << s;
  const char* const badMusic[] = {
      "",     "l64t255o4",  // no note
      "t31a", "t256a",     "l0a", "l65a", "o7a", "t a", "mna",
      "mla",  "mfa",       "mba", "m",    "a#",  "b-",  "c+",
      "a4",   "a.",        "p4",  "n12",  ">a",  "<a",  "l64t255o4ab123456",
  };
  for (const char* s : badMusic) EXPECT_FALSE(IsValidMusicMacro(s)) << s;
  // Case and blanks are free.
  EXPECT_TRUE(IsValidDrawingMacro(" C11 U20\tF10 G10 "));
  EXPECT_TRUE(IsValidMusicMacro("L64 T255 MS O3 F"));
}

// Every string literal of the viewer's sources that looks like a macro (lower-case letters
// and digits only, both present), comments left out.
std::set<std::string> MacroLikeLiteralsInSources() {
  std::set<std::string> found;
  const std::regex literal("\"([a-z0-9]+)\"");
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(ZEM_SOURCE_DIR) + "/viewer")) {
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      const auto comment = line.find("//");
      if (comment != std::string::npos) line.erase(comment);
      for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end; ++m) {
        const std::string s = (*m)[1];
        const bool digit = std::any_of(s.begin(), s.end(), ::isdigit);
        const bool letter = std::any_of(s.begin(), s.end(), ::isalpha);
        if (digit && letter && s.size() >= 3) found.insert(s);
      }
    }
  }
  return found;
}

TEST(MacroLiterals, TheViewerUsesExactlyTheseLiterals) {
  const std::set<std::string> found = MacroLikeLiteralsInSources();
  for (const auto& s : found) {
    EXPECT_TRUE(kDrawingLiterals.count(s) || kMusicLiterals.count(s))
        << "\"" << s << "\" is used by the viewer but is no known figure or sound";
  }
  for (const auto& s : kDrawingLiterals) EXPECT_TRUE(found.count(s)) << s << " is never used";
  for (const auto& s : kMusicLiterals) EXPECT_TRUE(found.count(s)) << s << " is never used";
}

}  // namespace
}  // namespace zem
