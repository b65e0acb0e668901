/*
 * Converts calendar dates to and from a fixed ten-character text, leaving the question of which
 * days exist to the chrono calendar.
 */
#include "base/iso_date.h"

#include <cstdio>
#include <utility>

namespace kavlon {

std::string format_iso_date(std::chrono::year_month_day date) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  return buf;
}

std::optional<std::chrono::year_month_day> parse_iso_date(std::string_view s) {
  // The length is checked before the dashes, so the fixed offsets used from here on stay inside
  // the text.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  const std::pair<std::size_t, std::size_t> spans[3] = {{0, 4}, {5, 2}, {8, 2}};
  for (int p = 0; p < 3; ++p) {
    for (std::size_t i = spans[p].first; i < spans[p].first + spans[p].second; ++i) {
      if (s[i] < '0' || s[i] > '9') return std::nullopt;
      parts[p] = parts[p] * 10 + (s[i] - '0');
    }
  }
  const std::chrono::year_month_day ymd{std::chrono::year{parts[0]}, std::chrono::month{static_cast<unsigned>(parts[1])},
                                        std::chrono::day{static_cast<unsigned>(parts[2])}};
  // "2026-02-30" passes every digit check and is refused only here.
  if (!ymd.ok()) return std::nullopt;
  return ymd;
}

}  // namespace kavlon
