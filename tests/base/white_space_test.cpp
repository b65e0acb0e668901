#include "base/white_space.h"

#include <gtest/gtest.h>

#include "base/utf8.h"

namespace kavlon {
namespace {

// The White_Space property as Unicode's PropList.txt lists it.
constexpr char32_t kWhiteSpace[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,
                                    0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
                                    0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F,
                                    0x3000};

TEST(WhiteSpace, ExactlyTheWhiteSpaceProperty) {
  int count = 0;
  for (char32_t c = 0; c < 0x110000; ++c) {
    if (is_white_space(c)) ++count;
  }
  EXPECT_EQ(count, 25);
  for (char32_t c : kWhiteSpace) EXPECT_TRUE(is_white_space(c)) << std::hex << static_cast<unsigned>(c);
  // Look-alikes that are not white space: zero-width space and joiner, Mongolian vowel
  // separator (no longer white space), word joiner, byte-order mark.
  for (char32_t c : {0x200B, 0x200D, 0x180E, 0x2060, 0xFEFF, 0x1F}) {
    EXPECT_FALSE(is_white_space(c)) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(WhiteSpace, TrimTable) {
  struct Case {
    const char* text;
    const char* both;   // trim_white_space
    const char* start;  // trim_white_space_start
  };
  const Case cases[] = {
      {" \t\n a b \r", "a b", "a b \r"},
      {"\u3000x\u2029", "x", "x\u2029"},                       // ideographic space, paragraph separator
      {"\u00A0 \tשלום \n", "שלום", "שלום \n"},
      {"   ", "", ""},
      {"", "", ""},
      {"\u200Bx", "\u200Bx", "\u200Bx"},                       // zero-width space stays
      {"x\xA0", "x\xA0", "x\xA0"},                             // a stray continuation byte is no space
      {"\xC2 x \xC2", "\xC2 x \xC2", "\xC2 x \xC2"},           // nor is a cut-off no-break space
      {"\xE2\x80\xAF\xE2\x80\xAF", "", ""},                    // narrow no-break spaces only
      {"a\u2028\u2028", "a", "a\u2028\u2028"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(trim_white_space(c.text), c.both);
    EXPECT_EQ(trim_white_space_start(c.text), c.start);
    EXPECT_EQ(is_blank(c.text), std::string_view(c.both).empty());
  }
  EXPECT_TRUE(is_blank(" \xC2\x85 "));
  EXPECT_FALSE(is_blank(" . "));
}

TEST(WhiteSpace, AsciiRuleForSystemTexts) {
  EXPECT_EQ(trim_ascii_white_space(" \t\v\f\r\nEurope/Paris\n"), "Europe/Paris");
  EXPECT_EQ(trim_ascii_white_space("\u00A0x\u00A0"), "\u00A0x\u00A0");
  EXPECT_EQ(trim_ascii_white_space(" \t "), "");
  for (char c : {' ', '\t', '\n', '\v', '\f', '\r'}) EXPECT_TRUE(is_ascii_white_space(c)) << int(c);
  for (char c : {'\0', '\x1C', 'x', '\xA0'}) EXPECT_FALSE(is_ascii_white_space(c)) << int(c);
}

TEST(WhiteSpace, TrimByAnyRule) {
  const auto white_space_or_bom = [](char32_t c) { return is_white_space(c) || c == 0xFEFF; };
  EXPECT_EQ(trim_code_points("\uFEFF Text \uFEFF\n", white_space_or_bom), "Text");
  EXPECT_EQ(trim_white_space("\uFEFF Text"), "\uFEFF Text");
}

}  // namespace
}  // namespace kavlon
