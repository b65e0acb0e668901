#include "data/dataset_text.h"

namespace kavlon::data {

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

char32_t decode_utf8(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t c = 0;
  char32_t min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  std::size_t k = 1;
  for (; k < static_cast<std::size_t>(len); ++k) {
    if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) break;
    char32_t next = (c << 6) | (byte(i + k) & 0x3F);
    // Reject overlong, surrogate and out-of-range forms as soon as the prefix shows them.
    if (k == 1 && ((len == 3 && b0 == 0xE0 && byte(i + 1) < 0xA0) || (len == 3 && b0 == 0xED && byte(i + 1) > 0x9F) ||
                   (len == 4 && b0 == 0xF0 && byte(i + 1) < 0x90) || (len == 4 && b0 == 0xF4 && byte(i + 1) > 0x8F))) {
      break;
    }
    c = next;
  }
  if (k < static_cast<std::size_t>(len) || c < min) {
    i += k == 0 ? 1 : k;
    return 0xFFFD;
  }
  i += static_cast<std::size_t>(len);
  return c;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t before = i;
    char32_t c = decode_utf8(bytes, i);
    if (c == 0xFFFD && bytes.substr(before, 3) != "\xEF\xBF\xBD") return false;
  }
  return true;
}

std::string to_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t before = i;
    char32_t c = decode_utf8(bytes, i);
    if (c == 0xFFFD && bytes.substr(before, 3) != "\xEF\xBF\xBD") {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(bytes.substr(before, i - before));
    }
  }
  return out;
}

namespace {

// Length of the UTF-8 character that ends at `end` (a start byte found by walking back).
std::size_t last_char_start(std::string_view s, std::size_t end) {
  std::size_t k = end - 1;
  while (k > 0 && end - k < 4 && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80) --k;
  return k;
}

bool trimmable(char32_t c, bool and_bom) { return is_unicode_space(c) || (and_bom && c == 0xFEFF); }

}  // namespace

std::string_view trim_start_unicode(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t next = i;
    if (!is_unicode_space(decode_utf8(s, next))) break;
    i = next;
  }
  return s.substr(i);
}

std::string_view trim_unicode(std::string_view s, bool and_bom) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t next = i;
    if (!trimmable(decode_utf8(s, next), and_bom)) break;
    i = next;
  }
  s.remove_prefix(i);
  while (!s.empty()) {
    std::size_t start = last_char_start(s, s.size());
    std::size_t j = start;
    char32_t c = decode_utf8(s, j);
    if (j != s.size() || !trimmable(c, and_bom)) break;
    s.remove_suffix(s.size() - start);
  }
  return s;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

std::string join_lines(const std::vector<std::string_view>& lines, std::size_t first, std::size_t last) {
  if (last > lines.size()) last = lines.size();
  std::string out;
  for (std::size_t i = first; i < last; ++i) {
    if (i > first) out += '\n';
    out += lines[i];
  }
  return out;
}

bool is_blank(std::string_view line) { return trim_unicode(line).empty(); }

bool line_starts_with(std::string_view line, std::string_view prefix) {
  return trim_start_unicode(line).starts_with(prefix);
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(from, start);
    if (at == std::string_view::npos || from.empty()) break;
    out.append(text.substr(start, at - start));
    out.append(to);
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace kavlon::data
