/*
 * Checks UTF-8 validation, repair, decoding, encoding and stepping against byte sequences at the
 * edges of the encoding. Validation reports the offset of the first bad sequence, and repair and
 * decoding put U+FFFD in place of each ill-formed part. Several tests feed one function's output
 * into another, so the functions have to agree on what is well formed.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

namespace kavlon {
namespace {

// The UTF-8 bytes of U+FFFD, the replacement character.
const std::string kFFFD = "\xEF\xBF\xBD";

std::string repeat_fffd(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += kFFFD;
  return s;
}

// The second value is the offset where the first bad sequence starts, not where the fault shows:
// in "ab\xC0\xAF" it is 2. No value means the text is valid. All three functions must give the
// same verdict.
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
    // Printed in escaped form, since ill-formed bytes would garble the failure message.
    EXPECT_EQ(find_invalid_utf8(bytes), bad_at) << testing::PrintToString(bytes);
    EXPECT_EQ(is_valid_utf8(bytes), !bad_at.has_value());
    EXPECT_EQ(check_utf8(bytes).ok(), !bad_at.has_value());
  }
}

// The offset is counted in bytes from zero: five letters come first, so the bad lead 0xC3 is at 5.
// The byte that fails to continue it is named too.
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
  // In the first case F1 80 80, E1 80 and C2 are each a cut-off start of a character, so six bytes
  // give three replacements. In the second no byte can follow its lead, as E0 does not allow 80
  // next, so eight bytes give eight.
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

TEST(Utf8, DecodeOneCharacter) {
  // The field at is a byte offset into bytes, and size is how many bytes the character takes. For
  // ill-formed input size is the length of the part replaced by one U+FFFD, so a caller can go on
  // at at + size.
  struct Case {
    std::string bytes;
    std::size_t at;
    char32_t code_point;
    std::size_t size;
    bool valid;
  };
  // The literal "\xE2\x82" "A" is split because a hex escape takes every hex digit that follows,
  // and A is one.
  const Case cases[] = {
      {"a", 0, U'a', 1, true},
      {"x\xD7\xA9", 1, 0x05E9, 2, true},
      {"\xE2\x82\xAC", 0, 0x20AC, 3, true},
      {"\xF0\x9F\x98\x80", 0, 0x1F600, 4, true},
      {"\xF4\x8F\xBF\xBF", 0, 0x10FFFF, 4, true},
      {"\xE2\x82", 0, 0xFFFD, 2, false},      // cut off: its maximal subpart
      {"\xE2\x82" "A", 0, 0xFFFD, 2, false},
      {"\xC0\xAF", 0, 0xFFFD, 1, false},      // overlong lead
      {"\xED\xA0\x80", 0, 0xFFFD, 1, false},  // surrogate
      {"\x80", 0, 0xFFFD, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const Utf8Char got = decode_utf8_char(c.bytes, c.at);
    EXPECT_EQ(got.code_point, c.code_point);
    EXPECT_EQ(got.size, c.size);
    EXPECT_EQ(got.valid, c.valid);
  }
  EXPECT_EQ(decode_utf8("a\xFF" "b"), std::u32string(U"a\uFFFDb"));
  // 80 may not follow F0, so the lead stands alone and each of the three bytes is replaced by
  // itself.
  EXPECT_EQ(decode_utf8("\xF0\x80\x80"), std::u32string(U"\uFFFD\uFFFD\uFFFD"));
}

TEST(Utf8, StepBackOneCharacter) {
  const std::string text = "a\xD7\xA9\xF0\x9F\x98\x80";  // a, shin, U+1F600
  // The characters start at bytes 0, 1 and 3, and 7 is the end of the text. Each result is the
  // next offset to ask about, so repeated calls walk back to 0.
  EXPECT_EQ(utf8_char_start_before(text, 7), 3u);
  EXPECT_EQ(utf8_char_start_before(text, 3), 1u);
  EXPECT_EQ(utf8_char_start_before(text, 1), 0u);
  // Bytes that end no well-formed character step back one byte at a time.
  EXPECT_EQ(utf8_char_start_before("a\x80\x80", 3), 2u);
  EXPECT_EQ(utf8_char_start_before("\xD7", 1), 0u);
}

// The limit is in bytes, and the result is the longest prefix of whole characters within it. "aéé"
// has 1 + 2 + 2 bytes, so a limit of 4 falls inside the last letter and the cut moves back to 3.
TEST(Utf8, PrefixNeverSplitsACharacter) {
  struct Case {
    std::string text;
    std::size_t max_bytes;
    std::string prefix;
  };
  for (const Case& c : std::vector<Case>{
           {"abc", 5, "abc"},                       // short enough: whole
           {"abc", 2, "ab"},
           {"a\u00E9\u00E9", 4, "a\u00E9"},          // the second é would be cut in half
           {"a\u00E9\u00E9", 5, "a\u00E9\u00E9"},
           {"\U0001F600x", 3, ""},                  // a 4-byte character does not fit
           {"a\xFF\xFF" "b", 3, "a\xFF\xFF"},      // ill-formed bytes count one by one
       }) {
    EXPECT_EQ(utf8_prefix(c.text, c.max_bytes), c.prefix) << c.text << " " << c.max_bytes;
  }
}

// The round trip holds because the text has only valid code points, one for each encoded length
// plus the highest, U+10FFFF.
TEST(Utf8, EncodeRoundTripsAndNeverWritesIllFormedText) {
  const std::u32string text = U"a\u05E9\u20AC\U0001F600\U0010FFFF";
  EXPECT_EQ(encode_utf8(text), "a\xD7\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
  EXPECT_EQ(decode_utf8(encode_utf8(text)), text);
  std::string out;
  // A surrogate and a value past U+10FFFF have no UTF-8 form, so each adds one U+FFFD. The calls
  // append, so both remain in out.
  append_utf8(out, 0xD800);
  append_utf8(out, 0x110000);
  EXPECT_EQ(out, kFFFD + kFFFD);
}

}  // namespace
}  // namespace kavlon
