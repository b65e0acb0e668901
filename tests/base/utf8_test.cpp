#include "base/utf8.h"

#include <gtest/gtest.h>

namespace kavlon {
namespace {

const std::string kFFFD = "\xEF\xBF\xBD";

std::string repeat_fffd(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += kFFFD;
  return s;
}

TEST(Utf8, ValidityTable) {
  const std::pair<std::string, std::optional<std::size_t>> cases[] = {
      {"", std::nullopt},
      {"plain ascii", std::nullopt},
      {"\xD7\xA9\xD7\x91\xD7\xAA", std::nullopt},            // Hebrew
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", std::nullopt},        // U+20AC, U+1F600
      {"\xF4\x8F\xBF\xBF", std::nullopt},                     // U+10FFFF
      {"\xED\x9F\xBF\xEE\x80\x80", std::nullopt},             // U+D7FF, U+E000 around surrogates
      {"ab\xC0\xAF", 2},                                      // overlong "/"
      {"\xE0\x80\xAF", 0},                                    // overlong, 3 bytes
      {"\xF0\x80\x80\xAF", 0},                                // overlong, 4 bytes
      {"x\xED\xA0\x80", 1},                                   // U+D800
      {"\xED\xBF\xBF", 0},                                    // U+DFFF
      {"\xF4\x90\x80\x80", 0},                                // U+110000
      {"\xF5\x80\x80\x80", 0},
      {"abc\x80", 3},                                         // lone continuation
      {"\xD7", 0},                                            // truncated at end
      {"\xE2\x82", 0},
      {"\xC3\x28", 0},
  };
  for (const auto& [bytes, bad_at] : cases) {
    EXPECT_EQ(find_invalid_utf8(bytes), bad_at) << testing::PrintToString(bytes);
    EXPECT_EQ(is_valid_utf8(bytes), !bad_at.has_value());
    EXPECT_EQ(check_utf8(bytes).ok(), !bad_at.has_value());
  }
}

TEST(Utf8, CheckNamesOffsetAndBytes) {
  auto r = check_utf8("abcde\xC3\x28");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "invalid UTF-8 sequence at byte 5: 0xC3 0x28");
  auto lone = check_utf8("\xFF");
  ASSERT_FALSE(lone);
  EXPECT_EQ(lone.error(), "invalid UTF-8 sequence at byte 0: 0xFF");
}

// Examples of the Unicode Standard, chapter 3.9, tables 3-8 to 3-11 (U+FFFD substitution of
// maximal subparts).
TEST(Utf8, ReplacementFollowsUnicodeExamples) {
  const std::pair<std::string, std::string> cases[] = {
      {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       "a" + repeat_fffd(3) + "b" + kFFFD + "c" + repeat_fffd(2) + "d"},
      {"\xC0\xAF\xE0\x80\xBF\xF0\x81\x82\x41", repeat_fffd(8) + "A"},
      {"\xED\xA0\x80\xED\xBF\xBF\xED\xAF\x41", repeat_fffd(8) + "A"},
      {"\xF4\x91\x92\x93\xFF\x41\x80\xBF\x42", repeat_fffd(5) + "A" + repeat_fffd(2) + "B"},
      {"\xE1\x80\xE2\xF0\x91\x92\xF1\xBF\x41", repeat_fffd(4) + "A"},
      {"\xD7\xA9\xD7", "\xD7\xA9" + kFFFD},
      {"valid \xE2\x82\xAC", "valid \xE2\x82\xAC"},
  };
  for (const auto& [bytes, expected] : cases) {
    const std::string out = utf8_replace_invalid(bytes);
    EXPECT_EQ(out, expected) << testing::PrintToString(bytes);
    EXPECT_TRUE(is_valid_utf8(out));
  }
}

}  // namespace
}  // namespace kavlon
