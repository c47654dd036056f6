// Every figure and sound of the viewer is a literal string of one table; each must stay inside the
// part of the two languages that the runners implement exactly, and the checks must refuse what
// the runners do not implement.
#include <gtest/gtest.h>

#include <set>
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

// The viewer's table holds exactly these literals, each once and unchanged; the compiler has
// already held each to its runner's subset.
TEST(MacroLiterals, TheViewerUsesExactlyTheseLiterals) {
  const std::set<std::string> drawing(literals::kDrawingLiterals.begin(),
                                      literals::kDrawingLiterals.end());
  const std::set<std::string> music(literals::kMusicLiterals.begin(),
                                    literals::kMusicLiterals.end());
  EXPECT_EQ(drawing, kDrawingLiterals);
  EXPECT_EQ(music, kMusicLiterals);
  EXPECT_EQ(drawing.size(), literals::kDrawingLiterals.size());
  EXPECT_EQ(music.size(), literals::kMusicLiterals.size());
}

}  // namespace
}  // namespace zem
