#include "base/shown_value.h"

#include <cstdio>

#include "base/utf8.h"

namespace kavlon {
namespace {

void append_hex_byte(std::string& out, unsigned char byte) {
  static constexpr char hex[] = "0123456789abcdef";
  out += "\\x";
  out += hex[byte >> 4];
  out += hex[byte & 15];
}

// Embeddings and overrides (U+202A-U+202E) and isolates (U+2066-U+2069): invisible, yet they
// reorder the message around the value, so a quoted name could make the message say something
// else than it does.
bool is_bidi_control(char32_t cp) { return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069); }

// The escape that stands for one character, or empty when the character is shown as it is.
std::string escape_of(std::string_view value, const Utf8Char& c, std::size_t at, char quote) {
  std::string out;
  if (!c.valid) {
    for (std::size_t i = 0; i < c.size; ++i) append_hex_byte(out, static_cast<unsigned char>(value[at + i]));
    return out;
  }
  const char32_t cp = c.code_point;
  switch (cp) {
    case U'\0': return "\\0";
    case U'\t': return "\\t";
    case U'\n': return "\\n";
    case U'\r': return "\\r";
    default: break;
  }
  if (cp < 0x20 || cp == 0x7F) {
    append_hex_byte(out, static_cast<unsigned char>(cp));
  } else if ((cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || is_bidi_control(cp)) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(cp));
    out = buffer;
  } else if (quote != '\0' && (cp == static_cast<unsigned char>(quote) || cp == U'\\')) {
    out = {'\\', static_cast<char>(cp)};
  }
  return out;
}

std::string shown(std::string_view value, std::size_t max_chars, char quote) {
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < value.size();) {
    const Utf8Char c = decode_utf8_char(value, i);
    const std::string escape = escape_of(value, c, i, quote);
    // Escapes are ASCII: as many characters as bytes.
    const std::size_t width = escape.empty() ? 1 : escape.size();
    if (width > max_chars - chars) {
      out += "\u2026";
      break;
    }
    if (escape.empty()) {
      out.append(value.substr(i, c.size));
    } else {
      out += escape;
    }
    chars += width;
    i += c.size;
  }
  return out;
}

}  // namespace

std::string shown_value(std::string_view value, std::size_t max_chars) { return shown(value, max_chars, '\0'); }

std::string quoted_literal(std::string_view value, char quote, std::size_t max_chars) {
  return quote + shown(value, max_chars, quote) + quote;
}

}  // namespace kavlon
