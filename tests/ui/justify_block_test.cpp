#include "ui/justify_block.h"

#include <gtest/gtest.h>

namespace kavlon::ui {
namespace {

// Every character (code point) is 10 points wide, a space too.
float fake_width(std::string_view s) {
  float n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n * 10;
}
const gui::MeasureFn kMeasure = fake_width;

TEST(Justify, PadsGapsFromTheLeftAndLeavesTheLastLineAlone) {
  struct Case {
    const char* text;
    float available;
    const char* expected;
  };
  // W = available - 6; four 20-point words and three gaps of 10 make 110 points.
  const Case cases[] = {
      // room for 4 extra spaces (W = 150): 1 + 1, 1 + 1 ... first gap gets the remainder
      {"aa bb cc dd eeeeeeeeeeee", 156, "aa   bb  cc  dd\neeeeeeeeeeee"},
      // room for 30 extra, capped at 8 per gap on average (24): 9 spaces in each gap
      {"aa bb cc dd " "eeeeeeeeeeeeeeeeeeeeeeeeeeeeee", 416,
       "aa         bb         cc         dd\neeeeeeeeeeeeeeeeeeeeeeeeeeeeee"},
      // one word per line is written unchanged, even when wider than W = 40
      {"abcdefghijklmnop q", 10, "abcdefghijklmnop\nq"},
      // three lines: two padded, the last one with single spaces
      {"aaa bb c dd eee f gg hh", 96, "aaa  bb c\ndd  eee f\ngg hh"},
  };
  for (const Case& c : cases) EXPECT_EQ(compute_justified_block(c.text, c.available, kMeasure), c.expected) << c.text;
}

TEST(Justify, PaddedLinesFillTheWidthToLessThanOneSpace) {
  const std::string text = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt";
  const std::string out = compute_justified_block(text, 306, kMeasure);  // W = 300
  std::size_t start = 0;
  int padded = 0;
  while (true) {
    const std::size_t nl = out.find('\n', start);
    if (nl == std::string::npos) break;  // the last line is not padded
    const float w = fake_width(out.substr(start, nl - start));
    EXPECT_LE(w, 300);
    EXPECT_GT(w, 290);
    ++padded;
    start = nl + 1;
  }
  EXPECT_GE(padded, 2);
}

TEST(Justify, ParagraphsLineFeedsAndWhiteSpace) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"", ""},
      {" \n\t \n", ""},
      {"a\nb", "a b"},                                 // single line feeds join like spaces
      {"\n\n a b \n\n\n\n c\r\nd \n\n", "a b\n\nc d"},  // one blank line between, none at the ends
      {"a\tb\u00A0\u00A0c   d", "a b c d"},           // tabs and no-break spaces separate words
  };
  for (const Case& c : cases) EXPECT_EQ(compute_justified_block(c.text, 1000, kMeasure), c.expected) << c.text;
}

TEST(Justify, TargetWidthHasAFloorOf40) {
  // W = 40 in a 20-point block: "aa bb" is 50 wide and breaks, "a b" (30) fits.
  EXPECT_EQ(compute_justified_block("aa bb", 20, kMeasure), "aa\nbb");
  EXPECT_EQ(compute_justified_block("a b", 20, kMeasure), "a b");
  // A 300-point body justifies to 294: 29 characters fit on the first line, not 30.
  const std::string words = "aaaaaaaaaaaaaa bbbbbbbbbbbbbb c";  // 14 + 1 + 14 = 29 characters
  EXPECT_EQ(compute_justified_block(words, 300, kMeasure), "aaaaaaaaaaaaaa bbbbbbbbbbbbbb\nc");
}

TEST(JustifyCache, RebuildsOnlyWhenTheRoundedKeyChanges) {
  int calls = 0;
  const gui::MeasureFn counting = [&](std::string_view s) {
    ++calls;
    return fake_width(s);
  };
  JustifyCache cache;
  struct Step {
    const char* text;
    float width;
    float size;
    bool rebuilt;
  };
  const Step steps[] = {
      {"one two three", 300.02f, 18.0f, true},
      {"one two three", 300.04f, 18.0f, false},  // both 3000 tenths
      {"one two three", 300.1f, 18.0f, true},
      {"one two three", 300.1f, 18.04f, false},
      {"one two three", 300.1f, 18.1f, true},
      {"one two three!", 300.1f, 18.1f, true},
      {"one two three!", 300.1f, 18.1f, false},
  };
  for (const Step& st : steps) {
    calls = 0;
    EXPECT_EQ(cache.update(st.text, st.width, st.size, counting), st.rebuilt) << st.width << " " << st.size;
    EXPECT_EQ(calls > 0, st.rebuilt);
  }
  EXPECT_EQ(cache.text, "one two three!");
  EXPECT_EQ(cache.width_tenths, 3001);
  EXPECT_EQ(cache.size_tenths, 181);
}

TEST(JustifyCache, TenthsRoundHalfAwayFromZero) {
  EXPECT_EQ(justify_tenths(12.25f), 123);
  EXPECT_EQ(justify_tenths(0.25f), 3);
  EXPECT_EQ(justify_tenths(-0.25f), -3);
}

}  // namespace
}  // namespace kavlon::ui
