#include "text/visual.h"

#include <fribidi.h>

#include <numeric>
#include <vector>

#include "base/utf8.h"
#include "text/unicode.h"

namespace kavlon::text {

namespace {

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

void append_visual_line(std::string& out, std::u32string_view line) {
  const auto n = static_cast<FriBidiStrIndex>(line.size());
  if (n == 0) return;
  std::vector<FriBidiChar> chars(line.begin(), line.end());
  std::vector<FriBidiCharType> types(line.size());
  std::vector<FriBidiBracketType> brackets(line.size());
  std::vector<FriBidiLevel> levels(line.size());
  fribidi_get_bidi_types(chars.data(), n, types.data());
  fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
  FriBidiParType base = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) == 0) {
    out += encode_utf8(line);
    return;
  }
  bool any_rtl = false;
  for (FriBidiLevel l : levels) any_rtl = any_rtl || (l & 1);
  if (!any_rtl) {
    out += encode_utf8(line);
    return;
  }
  std::vector<FriBidiStrIndex> map(line.size());
  std::iota(map.begin(), map.end(), 0);
  // Flags 0: plain rule L2 with L1 applied to the levels; no mark reordering, no shaping.
  if (fribidi_reorder_line(0, types.data(), n, 0, base, levels.data(), nullptr, map.data()) == 0) {
    out += encode_utf8(line);
    return;
  }
  for (FriBidiStrIndex v = 0; v < n; ++v) {
    const auto logical = static_cast<std::size_t>(map[static_cast<std::size_t>(v)]);
    char32_t cp = line[logical];
    if (levels[logical] & 1) {
      if (char32_t m = mirror_partner(cp)) cp = m;
    }
    append_utf8(out, cp);
  }
}

}  // namespace

std::string visual(std::string_view logical) {
  if (!contains_hebrew(logical)) return std::string(logical);
  const std::u32string all = decode_utf8(logical);
  std::string out;
  out.reserve(logical.size());
  std::size_t start = 0;
  while (true) {
    const std::size_t end = all.find(U'\n', start);
    const std::u32string_view line =
        std::u32string_view(all).substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
    append_visual_line(out, line);
    if (end == std::u32string::npos) break;
    out.push_back('\n');
    start = end + 1;
  }
  return out;
}

}  // namespace kavlon::text
