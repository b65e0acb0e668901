/*
 * Turns text from reading order into left-to-right display order with FriBidi, one output string
 * per line span. Levels are worked out once over the whole paragraph, since a line's direction can
 * depend on text before it, and then each line is reordered by itself. Where nothing needs
 * reordering, or FriBidi gives no levels, the lines keep their given order. Text with newlines is
 * split first, each piece being a paragraph of its own.
 */
#include "text/visual.h"

#include <fribidi.h>

#include <algorithm>
#include <numeric>

#include "base/utf8.h"
#include "text/unicode.h"

namespace kavlon::text {

namespace {

// 0 means no partner; the caller then keeps the character.
char32_t mirror_partner(char32_t cp) {
  switch (cp) {
    case U'(': return U')';
    case U')': return U'(';
    case U'<': return U'>';
    case U'>': return U'<';
    case U'[': return U']';
    case U']': return U'[';
    case U'{': return U'}';
    case U'}': return U'{';
    case U'\u00AB': return U'\u00BB';
    case U'\u00BB': return U'\u00AB';
    case U'\u2039': return U'\u203A';
    case U'\u203A': return U'\u2039';
    default: return 0;
  }
}

// The paragraph's lines as they stand (ill-formed bytes repaired as the reordered ones are).
std::vector<std::string> lines_as_given(std::string_view paragraph, std::span<const LineSpan> lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const LineSpan& l : lines) {
    // Spans past the end are cut, and an end before its begin gives an empty line, so substr
    // cannot throw.
    const std::size_t b = std::min(l.begin, paragraph.size());
    const std::size_t e = std::clamp(l.end, b, paragraph.size());
    out.push_back(encode_utf8(decode_utf8(paragraph.substr(b, e - b))));
  }
  return out;
}

}  // namespace

std::vector<std::string> visual_lines(std::string_view paragraph, std::span<const LineSpan> lines) {
  if (!contains_hebrew(paragraph)) return lines_as_given(paragraph, lines);
  // Characters and the byte each starts at, so the byte spans can be found among them.
  std::vector<FriBidiChar> chars;
  std::vector<std::size_t> starts;
  chars.reserve(paragraph.size());
  starts.reserve(paragraph.size() + 1);
  for (std::size_t i = 0; i < paragraph.size();) {
    const Utf8Char c = decode_utf8_char(paragraph, i);
    chars.push_back(c.code_point);
    starts.push_back(i);
    i += c.size;
  }
  starts.push_back(paragraph.size());
  const auto n = static_cast<FriBidiStrIndex>(chars.size());
  std::vector<FriBidiCharType> types(chars.size());
  std::vector<FriBidiBracketType> brackets(chars.size());
  std::vector<FriBidiLevel> levels(chars.size());
  fribidi_get_bidi_types(chars.data(), n, types.data());
  fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
  // No direction is imposed: FriBidi takes it from the first strong character and writes the
  // outcome back to `base`, which the reordering below needs.
  FriBidiParType base = FRIBIDI_PAR_ON;
  // FriBidi returns 0 on failure. With no odd level nothing runs right to left, so reordering
  // would change nothing.
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) == 0 ||
      std::none_of(levels.begin(), levels.end(), [](FriBidiLevel l) { return (l & 1) != 0; })) {
    return lines_as_given(paragraph, lines);
  }
  auto char_index = [&](std::size_t byte) {
    // A byte inside a character finds the next one: with starts {0, 2, 4}, byte 1 gives index 1. A
    // break there leaves the whole character on the earlier line, and it is not repeated on the
    // next.
    return static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), byte) - starts.begin());
  };
  std::vector<FriBidiStrIndex> map(chars.size());
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const LineSpan& l : lines) {
    const std::size_t b = char_index(std::min(l.begin, paragraph.size()));
    const std::size_t e = std::max(char_index(std::min(l.end, paragraph.size())), b);
    std::string line;
    line.reserve(starts[e] - starts[b]);
    // Each line gets its own copy of the paragraph's levels: rule L1 (trailing white space back
    // to the paragraph level) applies at the line's own end.
    std::vector<FriBidiLevel> line_levels(levels.begin() + static_cast<std::ptrdiff_t>(b),
                                          levels.begin() + static_cast<std::ptrdiff_t>(e));
    // Filled afresh for each line with paragraph indices, which FriBidi then permutes: map[v]
    // becomes the logical index of the character shown at v.
    std::iota(map.begin() + static_cast<std::ptrdiff_t>(b), map.begin() + static_cast<std::ptrdiff_t>(e),
              static_cast<FriBidiStrIndex>(b));
    const auto len = static_cast<FriBidiStrIndex>(e - b);
    // Flags 0: plain rule L2 with L1 applied to the levels; no mark reordering, no shaping.
    const bool reordered = len == 0 || fribidi_reorder_line(0, types.data() + b, len, 0, base, line_levels.data(),
                                                            nullptr, map.data() + b) != 0;
    for (std::size_t v = b; v < e; ++v) {
      // If reordering failed, the line stays in logical order and its brackets are not mirrored.
      const std::size_t logical = reordered ? static_cast<std::size_t>(map[v]) : v;
      char32_t cp = chars[logical];
      // An odd level runs right to left, where an opening bracket has to be shown as its partner.
      if (reordered && (line_levels[logical - b] & 1)) {
        if (char32_t m = mirror_partner(cp)) cp = m;
      }
      append_utf8(line, cp);
    }
    out.push_back(std::move(line));
  }
  return out;
}

std::string visual(std::string_view logical) {
  // Text without Hebrew returns byte for byte; ill-formed bytes are repaired only on the way
  // through visual_lines.
  if (!contains_hebrew(logical)) return std::string(logical);
  std::string out;
  out.reserve(logical.size());
  std::size_t start = 0;
  while (true) {
    const std::size_t end = logical.find('\n', start);
    const std::string_view line = logical.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const LineSpan whole{0, line.size()};
    out += visual_lines(line, {&whole, 1}).front();
    // Tested after the piece is added, so a trailing newline yields one last empty piece and the
    // number of newlines is kept.
    if (end == std::string_view::npos) break;
    out.push_back('\n');
    start = end + 1;
  }
  return out;
}

}  // namespace kavlon::text
