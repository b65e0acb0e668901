/*
 * Cuts text into line views, rejoins ranges of them and replaces substrings; the views point into
 * the caller's text, which has to outlive them.
 */
#include "data/dataset_text.h"

#include "base/white_space.h"

namespace kavlon::data {

// Empty pieces are kept: "a\r\n" gives "a" and "", and an empty text gives one empty line.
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

// `last` is exclusive and clamped to the line count; a `first` at or beyond it gives an empty
// string.
std::string join_lines(const std::vector<std::string_view>& lines, std::size_t first, std::size_t last) {
  if (last > lines.size()) last = lines.size();
  std::string out;
  for (std::size_t i = first; i < last; ++i) {
    if (i > first) out += '\n';
    out += lines[i];
  }
  return out;
}

bool line_starts_with(std::string_view line, std::string_view prefix) {
  return trim_white_space_start(line).starts_with(prefix);
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(from, start);
    // An empty `from` would match without advancing `start` and loop forever, so the text is
    // returned unchanged.
    if (at == std::string_view::npos || from.empty()) break;
    out.append(text.substr(start, at - start));
    out.append(to);
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace kavlon::data
