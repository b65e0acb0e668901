/*
 * Formats local times of day as 12-hour text, builds sample rows from bare times, and marks or
 * finds rows in a list. The formatters share split_12, so they agree on hour, minute and suffix.
 * Comparisons use a row's exact `at`, never its text.
 */
#include "data/display_data.h"

#include <cstdio>
#include <cstdlib>

#include "config/time_of_day.h"

namespace kavlon::data {
namespace {

using std::chrono::duration_cast;
using std::chrono::seconds;

struct Clock12 {
  int hour;  // 1..12
  int minute;
  int second;
  const char* suffix;
};

Clock12 split_12(LocalTimeOfDay time_of_day) {
  // Floor, not truncate: a negative span would otherwise print a negative minute.
  auto s = std::chrono::floor<seconds>(time_of_day).count() % 86400;
  // Any span wraps into one day: -1 s becomes 86399 and shows as 11:59:59 pm, while 24 h shows as
  // 12:00:00 am.
  if (s < 0) s += 86400;
  int hour = static_cast<int>((s / 3600) % 12);
  // 45000 s is hour 12, which the modulo turns into 0 and this line back into 12: 12:30 pm.
  if (hour == 0) hour = 12;
  return Clock12{hour, static_cast<int>((s / 60) % 60), static_cast<int>(s % 60),
                 s < 43200 ? "am" : "pm"};
}

// The row's kind stays RowKind::other, so find_row cannot pick it out by a specific kind.
TimeLabel make_static_row(std::string_view hhmm, std::string_view label, bool ampm) {
  const auto parsed = config::parse_time_of_day(hhmm);
  if (!parsed) {
    std::fputs("static sample times must parse\n", stderr);
    std::abort();
  }
  TimeLabel row;
  row.at = parsed->since_midnight();
  row.time = ampm ? format_time_ampm(row.at) : format_time_short(row.at);
  row.label = std::string(label);
  return row;
}

}  // namespace

std::string format_time_short(LocalTimeOfDay time_of_day) {
  const auto c = split_12(time_of_day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d", c.hour, c.minute);
  return buf;
}

std::string format_time_ampm(LocalTimeOfDay time_of_day) {
  const auto c = split_12(time_of_day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d %s", c.hour, c.minute, c.suffix);
  return buf;
}

std::string format_clock(LocalTimeOfDay time_of_day) {
  const auto c = split_12(time_of_day);
  char buf[24];
  std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", c.hour, c.minute, c.second, c.suffix);
  return buf;
}

TimeLabel tl(std::string_view hhmm, std::string_view label) { return make_static_row(hhmm, label, false); }

TimeLabel tl_ampm(std::string_view hhmm, std::string_view label) {
  return make_static_row(hhmm, label, true);
}

void apply_highlight(std::vector<TimeLabel>& rows, LocalTimeOfDay now_local) {
  bool marked = false;
  for (auto& row : rows) {
    // With rows at 6:00, 9:00 and 12:00 and now at 9:00, the 9:00 row is marked. The list has to
    // be sorted by time for the mark to fall on the nearest coming row.
    row.highlight = !marked && row.at >= now_local;
    marked = marked || row.highlight;
  }
}

// The pointer leads into `rows` and is valid only while that vector is neither changed in size nor
// destroyed.
const TimeLabel* find_row(const std::vector<TimeLabel>& rows, RowKind kind) {
  for (const auto& row : rows) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

}  // namespace kavlon::data
