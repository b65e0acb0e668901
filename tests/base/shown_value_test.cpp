/*
 * Checks how untrusted-looking text is made fit for a message: invisible or reordering characters
 * become escapes, long values are cut with an ellipsis, and quoted_literal adds quotes around the
 * result. Escaping and cutting interact, because the limit counts the escaped form.
 */
#include "base/shown_value.h"

#include <gtest/gtest.h>

#include <string>

#include "base/utf8.h"

namespace kavlon {
namespace {

using namespace std::string_literals;

TEST(ShownValue, ControlCharactersBecomeVisibleEscapes) {
  struct Case {
    std::string value;
    std::string shown;
  } cases[] = {
      {"America/New_York", "America/New_York"},
      {"", ""},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"nul\0here"s, "nul\\0here"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {"del\x7f", "del\\x7f"},
      {"next\u0085line\u2028sep\u2029par", "next\\u{85}line\\u{2028}sep\\u{2029}par"},
      // Embeddings, overrides and isolates would reorder the message around the value.
      {"\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069",
       "\\u{202a}\\u{202b}\\u{202c}\\u{202d}\\u{202e}\\u{2066}\\u{2067}\\u{2068}\\u{2069}"},
      {"file\u202Egpj.exe", "file\\u{202e}gpj.exe"},
      {"narrow\u202fspace\u206a", "narrow\u202fspace\u206a"},
      {"bad \xC3\x28 byte", "bad \\xc3( byte"},
      {"quotes \" and \\ stay", "quotes \" and \\ stay"},
      {"שיעור דף יומי", "שיעור דף יומי"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_value(c.value), c.shown) << c.shown;
}

TEST(ShownValue, LongValuesAreCutAfterAWholeCharacter) {
  EXPECT_EQ(shown_value(std::string(80, 'x')), std::string(80, 'x'));
  EXPECT_EQ(shown_value(std::string(100'000, 'x')), std::string(80, 'x') + "…");
  // Two bytes a letter: 80 letters, never half of one.
  std::string hebrew;
  for (int i = 0; i < 100; ++i) hebrew += "ש";
  const std::string cut = shown_value(hebrew);
  EXPECT_TRUE(is_valid_utf8(cut));
  EXPECT_EQ(cut, hebrew.substr(0, 160) + "…");
  // Escapes count as the characters they show; an escape is never split either.
  std::string forty_breaks;
  for (int i = 0; i < 40; ++i) forty_breaks += "\\n";
  EXPECT_EQ(shown_value(std::string(40, '\n')), forty_breaks);
  EXPECT_EQ(shown_value(std::string(41, '\n')), forty_breaks + "…");
  // The escape needs two places and only one is left after 79 letters, so it is dropped whole.
  EXPECT_EQ(shown_value(std::string(79, 'x') + "\n"), std::string(79, 'x') + "…");
  EXPECT_EQ(shown_value("abcdef", 3), "abc…");
  // kWholeValue lifts the limit: 1000 breaks of two characters each give 2000.
  EXPECT_EQ(shown_value(std::string(1000, '\n'), kWholeValue).size(), 2000u);
}

TEST(ShownValue, LiteralsEscapeTheirQuoteAndBackslash) {
  EXPECT_EQ(quoted_literal("a\"b\\c\n"), R"("a\"b\\c\n")");
  // Only the chosen quote is escaped, so the apostrophe stays as it is.
  EXPECT_EQ(quoted_literal("it's `x`", '`'), R"(`it's \`x\``)");
  // The ellipsis stands inside the closing quote, and the quotes do not count towards the 80.
  EXPECT_EQ(quoted_literal(std::string(200, 'y')), "\"" + std::string(80, 'y') + "…\"");
}

}  // namespace
}  // namespace kavlon
