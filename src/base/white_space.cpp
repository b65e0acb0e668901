/*
 * Tests characters for white space and trims texts by narrowing a view, so a result is valid only
 * as long as the text it was cut from. The Unicode trims step by whole decoded characters, the
 * ASCII one by single bytes.
 */
#include "base/white_space.h"

#include "base/utf8.h"

namespace kavlon {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Bytes from 0x80 up fail both tests whether char is signed or not, so the ASCII trim never cuts
// into a multi-byte character.
bool is_ascii_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim_code_points(std::string_view utf8, bool (*drop)(char32_t)) {
  std::size_t begin = 0;
  while (begin < utf8.size()) {
    const Utf8Char c = decode_utf8_char(utf8, begin);
    // Validity is tested first because an ill-formed sequence decodes as U+FFFD, which `drop`
    // might accept.
    if (!c.valid || !drop(c.code_point)) break;
    begin += c.size;
  }
  std::size_t end = utf8.size();
  // If everything was dropped above, begin equals the size, this loop does not run and the result
  // is empty.
  while (end > begin) {
    const std::size_t start = utf8_char_start_before(utf8, end);
    const Utf8Char c = decode_utf8_char(utf8, start);
    if (!c.valid || start + c.size != end || start < begin || !drop(c.code_point)) break;
    end = start;
  }
  return utf8.substr(begin, end - begin);
}

std::string_view trim_white_space(std::string_view utf8) { return trim_code_points(utf8, &is_white_space); }

std::string_view trim_white_space_start(std::string_view utf8) {
  std::size_t begin = 0;
  while (begin < utf8.size()) {
    const Utf8Char c = decode_utf8_char(utf8, begin);
    if (!c.valid || !is_white_space(c.code_point)) break;
    begin += c.size;
  }
  return utf8.substr(begin);
}

bool is_blank(std::string_view utf8) { return trim_white_space(utf8).empty(); }

std::string_view trim_ascii_white_space(std::string_view text) {
  while (!text.empty() && is_ascii_white_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_ascii_white_space(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace kavlon
