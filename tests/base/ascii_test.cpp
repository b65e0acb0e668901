#include "base/ascii.h"

#include <gtest/gtest.h>

namespace kavlon {
namespace {

TEST(Ascii, OnlyAsciiLettersChangeCase) {
  EXPECT_EQ(ascii_lower("HTTPS://Example.ORG/Path"), "https://example.org/path");
  // Bytes of other letters stay as they are: "É", "Ω" and a Hebrew letter in UTF-8.
  EXPECT_EQ(ascii_lower("\xC3\x89\xCE\xA9\xD7\x90Z@[`{"), "\xC3\x89\xCE\xA9\xD7\x90z@[`{");
  EXPECT_EQ(ascii_lower('Q'), 'q');
  EXPECT_EQ(ascii_lower('\xC3'), '\xC3');
}

TEST(Ascii, EqualIgnoringCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"Content-Type", "content-type", true}, {"PNG", "png", true},    {"", "", true},
      {"png", "pngx", false},                 {"\xC3\x89", "\xC3\xA9", false},  // É and é are no ASCII pair
  };
  for (const Case& c : cases) EXPECT_EQ(equal_ignoring_ascii_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace kavlon
