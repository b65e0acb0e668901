/*
 * Tests which scripts occur in UTF-8 text, stopping at the first match; empty text gives false.
 */
#include "text/unicode.h"

#include "base/utf8.h"

namespace kavlon::text {

bool is_hebrew(char32_t cp) { return (cp >= 0x0590 && cp <= 0x05FF) || (cp >= 0xFB1D && cp <= 0xFB4F); }

bool contains_hebrew(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Char c = decode_utf8_char(utf8, i);
    if (is_hebrew(c.code_point)) return true;
    i += c.size;
  }
  return false;
}

bool contains_ascii_letter(std::string_view utf8) {
  // Bytes of multi-byte UTF-8 characters are 0x80 or above, so none passes for a letter.
  for (char c : utf8) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
}

}  // namespace kavlon::text
