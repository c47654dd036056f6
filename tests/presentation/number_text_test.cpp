// Numbers as the text cells show them: the sign place, the digits and the trailing blank, over
// the whole range of the 32-bit values they are given.
#include "viewer/presentation/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace zem {
namespace {

TEST(NumberText, SignPlaceDigitsAndTrailingBlankOverTheWholeRange) {
  struct Case {
    i32 value;
    std::string bare;
  };
  const Case cases[] = {
      {0, " 0"},
      {3, " 3"},
      {-12, "-12"},
      {10, " 10"},
      {-100, "-100"},
      {32767, " 32767"},
      {-32768, "-32768"},
      {std::numeric_limits<int32_t>::max(), " 2147483647"},
      {std::numeric_limits<int32_t>::min(), "-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FormatNumber(c.value), c.bare + " ");
    char text[kLongestNumberText];
    EXPECT_EQ(std::string(text, FormatNumberInto(c.value, false, text)), c.bare);
    EXPECT_EQ(std::string(text, FormatNumberInto(c.value, true, text)), c.bare + " ");
  }
}

}  // namespace
}  // namespace zem
