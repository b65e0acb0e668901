#include "tz/posix_rule.h"

#include <gtest/gtest.h>

// Expected change instants are worked out by hand from each rule's own dates, and agree with
// the published rules of the zones whose closing rules they are (United States, Israel, the
// European Union, New South Wales).

namespace kavlon::tz {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

sys_seconds utc(int y, unsigned m, unsigned d, int hh, int mm = 0) {
  return sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm};
}

TEST(PosixRule, ReadsTheWholeGrammar) {
  using Kind = PosixDate::Kind;
  const auto israel = parse_posix_rule("IST-2IDT,M3.4.4/26,M10.5.0");
  ASSERT_TRUE(israel);
  EXPECT_EQ(israel->std_abbreviation, "IST");
  EXPECT_EQ(israel->std_offset, 2h);
  ASSERT_TRUE(israel->summer);
  EXPECT_EQ(israel->summer->abbreviation, "IDT");
  EXPECT_EQ(israel->summer->offset, 3h);  // one hour east of standard when not given
  EXPECT_EQ(israel->summer->start, (PosixDate{Kind::month_week_day, 0, 3, 4, 4, 26h}));
  EXPECT_EQ(israel->summer->end, (PosixDate{Kind::month_week_day, 0, 10, 5, 0, 2h}));

  const auto iran = parse_posix_rule("<+0330>-3:30");
  ASSERT_TRUE(iran);
  EXPECT_EQ(iran->std_abbreviation, "+0330");
  EXPECT_EQ(iran->std_offset, 3h + 30min);
  EXPECT_FALSE(iran->summer);

  const auto odd = parse_posix_rule("<-02>+2<-01>+1:00:30,J60/-1:30,300/167");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->std_offset, -2h);
  EXPECT_EQ(odd->summer->abbreviation, "-01");
  EXPECT_EQ(odd->summer->offset, -(1h + 30s));
  EXPECT_EQ(odd->summer->start, (PosixDate{Kind::julian_without_leap_day, 60, 1, 1, 0, -(1h + 30min)}));
  EXPECT_EQ(odd->summer->end, (PosixDate{Kind::zero_based_day, 300, 1, 1, 0, 167h}));

  // A summer name without dates takes the United States' rule, as the C library does.
  for (const char* text : {"ABC5DEF", "ABC5DEF,"}) {
    const auto us = parse_posix_rule(text);
    ASSERT_TRUE(us && us->summer) << text;
    EXPECT_EQ(us->summer->start, (PosixDate{Kind::month_week_day, 0, 3, 2, 0, 2h})) << text;
    EXPECT_EQ(us->summer->end, (PosixDate{Kind::month_week_day, 0, 11, 1, 0, 2h})) << text;
  }
}

TEST(PosixRule, RefusesWhatIsNotARule) {
  for (const char* text : {"", "EST", "ES5", "<AB>3", "<+0330-3:30", "<+03:30>-3", "EST5EDT,M3.2.0",
                           "EST5EDT,M13.2.0,M11.1.0", "EST5EDT,M3.6.0,M11.1.0", "EST5EDT,M3.2.7,M11.1.0",
                           "EST5EDT,M3.0.0,M11.1.0", "EST5EDT,J0,J300", "EST5EDT,J366,J300", "EST5EDT,366,0",
                           "EST5EDT,M3.2.0/168,M11.1.0", "EST25", "EST5:60", "EST5 ", "EST5EDT,M3.2.0,M11.1.0x",
                           "Not/AZone", "America/New_York", "5EST"}) {
    EXPECT_FALSE(parse_posix_rule(text)) << '"' << text << '"';
  }
}

TEST(PosixRule, ChangeInstantsFollowEachKindOfDate) {
  struct Case {
    const char* rule;
    int year;
    sys_seconds start;
    sys_seconds end;
  };
  const Case cases[] = {
      // Second Sunday of March and first of November, 02:00 local.
      {"EST5EDT,M3.2.0,M11.1.0", 2026, utc(2026, 3, 8, 7), utc(2026, 11, 1, 6)},
      {"EST5EDT,M3.2.0,M11.1.0", 2040, utc(2040, 3, 11, 7), utc(2040, 11, 4, 6)},
      // Fourth Thursday at 26:00 is the Friday before the last Sunday of March, 02:00.
      {"IST-2IDT,M3.4.4/26,M10.5.0", 2026, utc(2026, 3, 27, 0), utc(2026, 10, 24, 23)},
      // Negative times: the European Union's 01:00 UTC on the last Sundays, seen from UTC-2.
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", 2026, utc(2026, 3, 29, 1), utc(2026, 10, 25, 1)},
      // Summer over the new year: the end comes first in the calendar year.
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", 2026, utc(2026, 10, 3, 16), utc(2026, 4, 4, 16)},
      // J60 is 1 March in any year; zero-based 59 is 29 February in a leap year; 300 + 25h.
      {"AAA0BBB,J60/-1,300/25", 2028, utc(2028, 2, 29, 23), utc(2028, 10, 28, 0)},
      {"AAA0BBB,J60/-1,300/25", 2027, utc(2027, 2, 28, 23), utc(2027, 10, 29, 0)},
      {"AAA0BBB,59,J365", 2028, utc(2028, 2, 29, 2), utc(2028, 12, 31, 1)},
      {"AAA0BBB,59,J365", 2027, utc(2027, 3, 1, 2), utc(2027, 12, 31, 1)},
  };
  for (const auto& c : cases) {
    const auto rule = parse_posix_rule(c.rule);
    ASSERT_TRUE(rule && rule->summer) << c.rule;
    const auto changes = compute_posix_changes(*rule->summer, rule->std_offset, c.year);
    EXPECT_EQ(changes.start, c.start) << c.rule << " " << c.year;
    EXPECT_EQ(changes.end, c.end) << c.rule << " " << c.year;
  }
}

TEST(PosixRule, StateAndLocalTimesAroundTheChanges) {
  const auto sydney = *parse_posix_rule("AEST-10AEDT,M10.1.0,M4.1.0/3");
  struct Case {
    sys_seconds at;
    seconds offset;
    const char* abbreviation;
  };
  const Case cases[] = {
      {utc(2026, 1, 15, 0), 11h, "AEDT"},
      {utc(2026, 4, 4, 15, 59), 11h, "AEDT"},
      {utc(2026, 4, 4, 16), 10h, "AEST"},
      {utc(2026, 10, 3, 15, 59), 10h, "AEST"},
      {utc(2026, 10, 3, 16), 11h, "AEDT"},
      {utc(2026, 12, 31, 14), 11h, "AEDT"},  // local new year
  };
  for (const auto& c : cases) {
    const auto state = compute_posix_state(sydney, c.at);
    EXPECT_EQ(state.offset, c.offset) << c.abbreviation;
    EXPECT_EQ(state.abbreviation, c.abbreviation);
  }

  const auto local = [](int y, unsigned m, unsigned d, int hh, int mm) {
    return local_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm};
  };
  // 02:30 on 4 October never happened; 02:30 on 5 April happened twice.
  const auto skipped = compute_posix_mapping(sydney, local(2026, 10, 4, 2, 30));
  EXPECT_EQ(skipped.kind, LocalKind::Nonexistent);
  EXPECT_EQ(skipped.earliest, utc(2026, 10, 3, 16));
  const auto twice = compute_posix_mapping(sydney, local(2026, 4, 5, 2, 30));
  EXPECT_EQ(twice.kind, LocalKind::Ambiguous);
  EXPECT_EQ(twice.earliest, utc(2026, 4, 4, 15, 30));
  EXPECT_EQ(twice.latest, utc(2026, 4, 4, 16, 30));
  const auto plain = compute_posix_mapping(sydney, local(2026, 7, 1, 12, 0));
  EXPECT_EQ(plain.kind, LocalKind::Unique);
  EXPECT_EQ(plain.earliest, utc(2026, 7, 1, 2));
}

TEST(PosixRule, SummerAllYearAndFarInstants) {
  // Summer time that starts at the instant it ended the year before never ends.
  const auto always = *parse_posix_rule("EST5EDT,0/0,J365/25");
  for (const auto at : {utc(2026, 1, 1, 4, 59), utc(2026, 1, 1, 5), utc(2026, 7, 1, 0), utc(2026, 12, 31, 23)}) {
    EXPECT_EQ(compute_posix_state(always, at).offset, -4h);
  }
  // Summer time that ends as it starts never begins.
  const auto never = *parse_posix_rule("EST5EDT,J100/2,J100/3");
  EXPECT_EQ(compute_posix_state(never, utc(2026, 4, 10, 7)).offset, -5h);

  const auto us = *parse_posix_rule("EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(compute_posix_state(us, sys_seconds{seconds{std::numeric_limits<std::int64_t>::max() / 2}}).offset, -5h);
  EXPECT_EQ(compute_posix_state(us, sys_seconds{seconds{std::numeric_limits<std::int64_t>::min() / 2}}).offset, -5h);
  EXPECT_EQ(compute_posix_state(us, utc(9999, 7, 1, 0)).offset, -4h);
}

}  // namespace
}  // namespace kavlon::tz
