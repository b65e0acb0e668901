/*
 * Checks base64_encode and base64_decode in both directions: known pairs, a string of all 256 byte
 * values, then texts the decoder must refuse. Decoding yields either the bytes or an error text,
 * and the refusal cases look for a fragment of that text, so its remaining wording may change
 * freely.
 */
#include "base/base64.h"

#include <gtest/gtest.h>

namespace kavlon {
namespace {

// RFC 4648 section 10 test vectors.
TEST(Base64, RfcVectorsRoundTrip) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(base64_encode(plain), encoded);
    auto decoded = base64_decode(encoded);
    ASSERT_TRUE(decoded) << encoded << ": " << decoded.error();
    EXPECT_EQ(*decoded, plain);
  }
}

TEST(Base64, AllByteValuesRoundTripAndUseBothHighSymbols) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  // The triple starting at byte 249 opens with six-bit value 249 >> 2 = 62, which is '+', and the
  // one starting at 252 with 63, which is '/'.
  const std::string text = base64_encode(bytes);
  EXPECT_NE(text.find('+'), std::string::npos);
  EXPECT_NE(text.find('/'), std::string::npos);
  auto back = base64_decode(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, bytes);
}

TEST(Base64, RejectsAnythingNotStrict) {
  // A length that is no multiple of four is reported first, so a symbol fault needs a full group:
  // "Zm 9" has four characters. "Zh==" would give the same 'f' as "Zg==", because h is 33 and its
  // low four bits fall away.
  const std::pair<std::string, std::string> cases[] = {
      {"Zg", "length"},                 // padding missing
      {"Zm9", "length"},
      {"Zg=", "length"},
      {"Zm9v\n", "length"},
      {"Zm 9", "byte 0x20 at offset 2"},  // white space
      {"Zm9v\r\nYmFy", "length"},
      {"Zm9vYmF\t", "byte 0x09"},
      {"Zm-v", "'-'"},                  // URL-safe alphabet
      {"Zm_v", "'_'"},
      {"Zg==Zm8=", "padding at offset 2"},  // padding inside the text
      {"Z===", "padding at offset 1"},
      {"====", "padding at offset 0"},
      {"Zm=v", "padding at offset 2"},
      {"Zh==", "non-canonical"},        // unused bits set
      {"Zm9=", "non-canonical"},
      {"Zm9v\xC3\xA9\xC3\xA9", "byte 0xC3"},
  };
  for (const auto& [text, fault] : cases) {
    auto r = base64_decode(text);
    ASSERT_FALSE(r) << text;
    EXPECT_NE(r.error().find(fault), std::string::npos) << text << " -> " << r.error();
    EXPECT_EQ(r.error().find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace kavlon
