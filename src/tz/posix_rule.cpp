/*
 * Reads a POSIX TZ rule into a PosixRule and answers from it which offset holds at an instant and
 * which instants a wall-clock time can mean. parse_posix_rule drives a RuleReader from left to
 * right over the text. For a query, compute_posix_changes turns the rule's dates into the UTC
 * instants of one year, changes_around sorts those of three years, and in_summer walks them;
 * compute_posix_state and compute_posix_mapping both rest on in_summer. Nothing is cached, so a
 * query works from the rule and its arguments alone.
 */
#include "tz/posix_rule.h"

#include <algorithm>
#include <array>

namespace kavlon::tz {

using namespace std::chrono;

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A cursor over the rule text. A failed read leaves pos_ where it stopped and does not back up, so
// a caller has to give up on the first nullopt.
class RuleReader {
 public:
  explicit RuleReader(std::string_view text) : s_(text) {}

  bool at_end() const { return pos_ == s_.size(); }
  bool next_is(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
  bool next_starts_clock() const {
    return pos_ < s_.size() && (is_digit(s_[pos_]) || s_[pos_] == '+' || s_[pos_] == '-');
  }
  bool take(char c) {
    if (!next_is(c)) return false;
    ++pos_;
    return true;
  }

  std::optional<std::string> name() {
    const std::size_t start = pos_;
    if (take('<')) {
      while (pos_ < s_.size() && (is_alpha(s_[pos_]) || is_digit(s_[pos_]) || s_[pos_] == '+' || s_[pos_] == '-')) {
        ++pos_;
      }
      // Taken before the ">" is consumed, so subtracting the "<" leaves the bare name: "<+0330>"
      // gives 5 and "+0330".
      const std::size_t length = pos_ - start - 1;
      if (!take('>') || length < 3) return std::nullopt;
      return std::string(s_.substr(start + 1, length));
    }
    while (pos_ < s_.size() && is_alpha(s_[pos_])) ++pos_;
    if (pos_ - start < 3) return std::nullopt;
    return std::string(s_.substr(start, pos_ - start));
  }

  // Stops after max_digits and leaves further digits unread, so "J1234" gives 123 and then fails
  // where a comma is expected. The digit limit also keeps value far from overflowing.
  std::optional<int> number(int max_digits, int min, int max) {
    int value = 0;
    int count = 0;
    while (count < max_digits && pos_ < s_.size() && is_digit(s_[pos_])) {
      value = value * 10 + (s_[pos_++] - '0');
      ++count;
    }
    if (count == 0 || value < min || value > max) return std::nullopt;
    return value;
  }

  // [+-]h[h[h]][:mm[:ss]]; positive unless "-".
  std::optional<seconds> clock(int max_hour_digits, int max_hours) {
    int sign = 1;
    if (take('-')) {
      sign = -1;
    } else {
      take('+');
    }
    const auto h = number(max_hour_digits, 0, max_hours);
    if (!h) return std::nullopt;
    seconds total = hours{*h};
    if (take(':')) {
      const auto m = number(2, 0, 59);
      if (!m) return std::nullopt;
      total += minutes{*m};
      if (take(':')) {
        const auto sec = number(2, 0, 59);
        if (!sec) return std::nullopt;
        total += seconds{*sec};
      }
    }
    // The sign covers the minutes and seconds too: "-1:30" is -5400 seconds, not -1800.
    return sign * total;
  }

  // A zone's offset, read as hours west and returned as east of UTC.
  std::optional<seconds> offset() {
    const auto west = clock(2, 24);
    if (!west) return std::nullopt;
    // "EST5" reads as 18000 seconds west and is stored as -18000, so that local = utc + offset
    // holds.
    return -*west;
  }

  std::optional<PosixDate> date() {
    PosixDate d;
    if (take('J')) {
      const auto n = number(3, 1, 365);
      if (!n) return std::nullopt;
      d.kind = PosixDate::Kind::julian_without_leap_day;
      d.day = *n;
    } else if (take('M')) {
      const auto m = number(2, 1, 12);
      if (!m || !take('.')) return std::nullopt;
      const auto w = number(1, 1, 5);
      if (!w || !take('.')) return std::nullopt;
      const auto wd = number(1, 0, 6);
      if (!wd) return std::nullopt;
      d.kind = PosixDate::Kind::month_week_day;
      d.month = *m;
      d.week = *w;
      d.weekday = *wd;
    } else {
      const auto n = number(3, 0, 365);
      if (!n) return std::nullopt;
      d.kind = PosixDate::Kind::zero_based_day;
      d.day = *n;
    }
    if (take('/')) {
      const auto t = clock(3, 167);
      if (!t) return std::nullopt;
      d.time = *t;
    }
    return d;
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
};

local_days date_in_year(const PosixDate& d, int y) {
  const year yr{y};
  const local_days jan1{yr / January / 1};
  switch (d.kind) {
    case PosixDate::Kind::julian_without_leap_day:
      // Day 60 has to be 1 March in every year. That is 59 days after 1 January in a common year;
      // in a leap year the added 1 makes it 60 and steps over 29 February.
      return jan1 + days{d.day - 1 + (yr.is_leap() && d.day >= 60 ? 1 : 0)};
    case PosixDate::Kind::zero_based_day:
      // Day 365 of a common year lands on 1 January of the next one.
      return jan1 + days{d.day};
    case PosixDate::Kind::month_week_day: {
      const month m{static_cast<unsigned>(d.month)};
      const weekday wd{static_cast<unsigned>(d.weekday)};
      // Week 5 cannot be used as an index, because many months have no fifth such weekday.
      if (d.week == 5) return local_days{yr / m / wd[last]};
      return local_days{yr / m / wd[static_cast<unsigned>(d.week)]};
    }
  }
  return jan1;
}

// Far enough for any date the board can show; the year arithmetic stays inside std::chrono::year.
constexpr seconds kYearLimit = days{30000 * 366};

struct Change {
  sys_seconds at;
  int year;
  bool to_summer;
};

// The changes of the years around `y`, in order. At one instant a change of a later year wins
// (summer starting as it ended the year before stays on); within a year the end wins.
std::array<Change, 6> changes_around(const PosixRule::Summer& summer, seconds std_offset, int y) {
  // The neighbouring years are needed because the state early in `y` comes from a change of the
  // year before, and a time of up to 167 hours either way can push a change across New Year.
  std::array<Change, 6> out{};
  for (int i = 0; i < 3; ++i) {
    const PosixChanges c = compute_posix_changes(summer, std_offset, y - 1 + i);
    out[2 * i] = {c.start, y - 1 + i, true};
    out[2 * i + 1] = {c.end, y - 1 + i, false};
  }
  // in_summer lets the last change not after its instant decide, so the winner of a tie must sort
  // last. With "J1/0,J365/25" the end of one year equals the start of the next; the later year's
  // start sorts second and summer goes on.
  std::sort(out.begin(), out.end(), [](const Change& a, const Change& b) {
    if (a.at != b.at) return a.at < b.at;
    if (a.year != b.year) return a.year < b.year;
    return a.to_summer && !b.to_summer;
  });
  return out;
}

// floor, not a truncating cast, keeps instants before 1970 on their own day.
int year_of(sys_seconds t) { return static_cast<int>(year_month_day{floor<days>(t)}.year()); }

bool in_summer(const PosixRule& rule, sys_seconds utc) {
  if (!rule.summer || utc < sys_seconds{-kYearLimit} || utc > sys_seconds{kYearLimit}) return false;
  const auto changes = changes_around(*rule.summer, rule.std_offset, year_of(utc + rule.std_offset));
  bool summer = !changes.front().to_summer;  // before the first change: the opposite of it
  for (const Change& c : changes) {
    // A change takes effect at its very instant, so one equal to utc still counts.
    if (c.at > utc) break;
    summer = c.to_summer;
  }
  return summer;
}

}  // namespace

std::optional<PosixRule> parse_posix_rule(std::string_view text) {
  RuleReader in(text);
  PosixRule rule;
  auto std_name = in.name();
  if (!std_name) return std::nullopt;
  rule.std_abbreviation = std::move(*std_name);
  const auto std_offset = in.offset();
  if (!std_offset) return std::nullopt;
  rule.std_offset = *std_offset;
  if (in.at_end()) return rule;

  PosixRule::Summer summer;
  auto summer_name = in.name();
  if (!summer_name) return std::nullopt;
  summer.abbreviation = std::move(*summer_name);
  // "EST5EDT" gives -18000 + 3600 = -14400, four hours west.
  summer.offset = rule.std_offset + hours{1};
  if (in.next_starts_clock()) {
    const auto offset = in.offset();
    if (!offset) return std::nullopt;
    summer.offset = *offset;
  }
  // No dates (or a lone comma, which the C library accepts too): the United States' rule.
  summer.start = {PosixDate::Kind::month_week_day, 0, 3, 2, 0, hours{2}};
  summer.end = {PosixDate::Kind::month_week_day, 0, 11, 1, 0, hours{2}};
  if (in.take(',') && !in.at_end()) {
    const auto start = in.date();
    if (!start || !in.take(',')) return std::nullopt;
    const auto end = in.date();
    if (!end) return std::nullopt;
    summer.start = *start;
    summer.end = *end;
  }
  // Leftover text of any kind voids the whole rule.
  if (!in.at_end()) return std::nullopt;
  rule.summer = std::move(summer);
  return rule;
}

// The start is read off a clock still on standard time and the end off one on summer time, so
// different offsets are subtracted. With -5 and -4 hours, a start at 02:00 is 07:00 UTC and an end
// at 02:00 is 06:00 UTC.
PosixChanges compute_posix_changes(const PosixRule::Summer& summer, seconds std_offset, int y) {
  const local_seconds start = date_in_year(summer.start, y) + summer.start.time;
  const local_seconds end = date_in_year(summer.end, y) + summer.end.time;
  return {sys_seconds{start.time_since_epoch() - std_offset}, sys_seconds{end.time_since_epoch() - summer.offset}};
}

PosixState compute_posix_state(const PosixRule& rule, sys_seconds utc) {
  if (in_summer(rule, utc)) return {rule.summer->offset, rule.summer->abbreviation};
  return {rule.std_offset, rule.std_abbreviation};
}

// Reads the time once with each offset and keeps a reading if that offset is really in force at
// the resulting instant. With -5 and -4 hours, 01:30 on the night summer ends gives 05:30 and
// 06:30 UTC around a change at 06:00, and both fit. On the night it starts, 02:30 gives 06:30 and
// 07:30 around 07:00, and neither fits.
LocalMapping compute_posix_mapping(const PosixRule& rule, local_seconds local) {
  const sys_seconds as_std{local.time_since_epoch() - rule.std_offset};
  if (!rule.summer || rule.summer->offset == rule.std_offset) return {LocalKind::Unique, as_std, as_std};
  const sys_seconds as_summer{local.time_since_epoch() - rule.summer->offset};
  const bool std_fits = !in_summer(rule, as_std);
  const bool summer_fits = in_summer(rule, as_summer);
  // Summer time may lie west of standard time in a rule, so which reading comes first is not
  // fixed.
  const sys_seconds first = std::min(as_std, as_summer);
  const sys_seconds second = std::max(as_std, as_summer);
  if (std_fits && summer_fits) return {LocalKind::Ambiguous, first, second};
  if (std_fits) return {LocalKind::Unique, as_std, as_std};
  if (summer_fits) return {LocalKind::Unique, as_summer, as_summer};
  // Skipped: the clocks jumped over it at a change between the two readings.
  sys_seconds jump = second;
  if (first >= sys_seconds{-kYearLimit} && first <= sys_seconds{kYearLimit}) {
    for (const Change& c : changes_around(*rule.summer, rule.std_offset, year_of(first + rule.std_offset))) {
      // The upper bound is inclusive: for the first skipped second the later reading is the change
      // itself.
      if (c.at > first && c.at <= second) {
        jump = c.at;
        break;
      }
    }
  }
  return {LocalKind::Nonexistent, jump, jump};
}

}  // namespace kavlon::tz
