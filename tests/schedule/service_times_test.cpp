/*
 * Pins down how a rule becomes a time of day and how a day's list of services is put together. The
 * RuleTime tests give compute_rule_time a made-up sunrise and sunset and read back a time since
 * midnight, or nothing when the rule does not apply. The ServiceTimes tests go one level up:
 * build_service_times takes the fixed times, adds what the rules give, drops repeats and sorts.
 * Sun times are plain wall-clock values, so no time zone data is needed.
 */
#include "schedule/service_times.h"

#include <gtest/gtest.h>

#include <limits>

namespace kavlon::schedule {
namespace {

using namespace std::chrono;
using config::ScheduleAnchor;
using config::ScheduleDay;
using config::ScheduleRounding;
using config::ServiceKind;

local_seconds at(year_month_day date, seconds tod) { return local_days(date) + tod; }

// compute_rule_time is told the weekday separately from the sun's date; this is a real Friday, so
// the two agree.
constexpr auto kFriday = 2026y / March / 6;

// Leaves the service and the days at their defaults: Mincha, as the expected lists below show, and
// no limit to Friday alone. A test that needs another kind sets it afterwards.
config::ServiceRule rule(ScheduleAnchor anchor, std::int64_t offset, ScheduleRounding rounding,
                         std::uint32_t step = 5) {
  config::ServiceRule r;
  r.anchor = anchor;
  r.offset_minutes = offset;
  r.rounding = rounding;
  r.rounding_minutes = step;
  return r;
}

TEST(RuleTime, AnchorsOffsetsAndRounding) {
  struct Case {
    const char* name;
    config::ServiceRule rule;
    seconds sunrise, sunset;
    nanoseconds expected;
  };
  // In the first case 17:43:20 less 15 minutes is 17:28:20, which is 3:20 past 17:25 and so beyond
  // the half step of 2:30. The result is a time of day without a date, so 23:00 plus 30 and 120
  // minutes wraps to 1:30, and 23:55 rounded up to 24:00 becomes 0:00.
  const Case cases[] = {
      {"nearest rounds 17:28:20 to 17:30", rule(ScheduleAnchor::sunset, -15, ScheduleRounding::nearest), 6h, 17h + 43min + 20s, 17h + 30min},
      {"on the step stays", rule(ScheduleAnchor::sunset, -15, ScheduleRounding::nearest), 6h, 17h + 40min, 17h + 25min},
      {"halfway rounds up", rule(ScheduleAnchor::sunset, -15, ScheduleRounding::nearest), 6h, 17h + 42min + 30s, 17h + 30min},
      {"just under halfway rounds down", rule(ScheduleAnchor::sunset, -15, ScheduleRounding::nearest), 6h, 17h + 42min + 29s, 17h + 25min},
      {"up on the step stays", rule(ScheduleAnchor::sunset, 0, ScheduleRounding::up), 6h, 17h + 25min, 17h + 25min},
      {"up a second past", rule(ScheduleAnchor::sunset, 0, ScheduleRounding::up), 6h, 17h + 25min + 1s, 17h + 30min},
      {"down", rule(ScheduleAnchor::sunset, 0, ScheduleRounding::down), 6h, 17h + 29min + 59s, 17h + 25min},
      {"none keeps seconds", rule(ScheduleAnchor::sunset, -15, ScheduleRounding::none), 6h, 17h + 43min + 59s, 17h + 28min + 59s},
      {"step 0 acts as 1 minute", rule(ScheduleAnchor::sunset, 0, ScheduleRounding::up, 0), 6h, 17h + 25min + 1s, 17h + 26min},
      {"step 90 acts as 60", rule(ScheduleAnchor::sunset, 0, ScheduleRounding::down, 90), 6h, 17h + 59min, 17h},
      {"sunrise anchor", rule(ScheduleAnchor::sunrise, 10, ScheduleRounding::none), 6h + 1min, 18h, 6h + 11min},
      // D = 43201 s: chatzos takes D / 2 by integer division (21600).
      {"chatzos", rule(ScheduleAnchor::chatzos, 0, ScheduleRounding::none), 6h, 18h + 1s, 12h},
      // D = 43201 s: 13/24 of it is 23400.54..., rounded to 23401.
      {"mincha gedolah", rule(ScheduleAnchor::mincha_gedolah, 0, ScheduleRounding::none), 6h, 18h + 1s, 12h + 30min + 1s},
      // tzeis = sunset + 30 minutes (default)
      {"tzeis", rule(ScheduleAnchor::tzeis, 5, ScheduleRounding::none), 6h, 18h, 18h + 35min},
      {"crosses midnight", rule(ScheduleAnchor::tzeis, 120, ScheduleRounding::none), 6h, 23h, 1h + 30min},
      {"rounding up to 24:00 gives 0:00", rule(ScheduleAnchor::sunset, 0, ScheduleRounding::up, 10), 6h, 23h + 55min, 0min},
  };
  // Left at its defaults, because the tzeis cases count on 30 minutes after sunset.
  const config::ZmanimConfig zmanim;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LocalSun sun{at(kFriday, c.sunrise), at(kFriday, c.sunset)};
    const auto t = compute_rule_time(c.rule, Friday, sun, zmanim);
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, c.expected);
  }
}

TEST(RuleTime, DaysDisabledAndEmptySpan) {
  const config::ZmanimConfig zmanim;
  const LocalSun sun{at(kFriday, 6h), at(kFriday, 18h)};
  auto friday_only = rule(ScheduleAnchor::sunset, 0, ScheduleRounding::none);
  friday_only.days = {ScheduleDay::friday};
  EXPECT_TRUE(compute_rule_time(friday_only, Friday, sun, zmanim));
  // The weekday argument decides here, not the date inside sun, which is still the Friday.
  EXPECT_FALSE(compute_rule_time(friday_only, Thursday, sun, zmanim));
  EXPECT_TRUE(compute_rule_time(rule(ScheduleAnchor::sunset, 0, ScheduleRounding::none), Sunday, sun, zmanim));

  auto off = rule(ScheduleAnchor::sunset, 0, ScheduleRounding::none);
  off.enabled = false;
  EXPECT_FALSE(compute_rule_time(off, Friday, sun, zmanim));

  // Sunrise and sunset coincide, so the day has no length. A sunset rule could be worked out
  // without the span but still gives nothing.
  const LocalSun backwards{at(kFriday, 18h), at(kFriday, 18h)};
  EXPECT_FALSE(compute_rule_time(rule(ScheduleAnchor::sunset, 0, ScheduleRounding::none), Friday, backwards, zmanim));
}

TEST(RuleTime, ExtremeOffsetsStayWithinTheDay) {
  config::ZmanimConfig zmanim;
  // Adding the two largest values, or turning such minutes into seconds, would overflow a signed
  // 64-bit number, which is undefined in C++. No exact time is expected, just one from 0:00 up to
  // but not including 24:00. Rounding is tried as well because it could reach 24:00 by itself.
  zmanim.tzeis_minutes_after_sunset = std::numeric_limits<std::int64_t>::max();
  const LocalSun sun{at(kFriday, 6h), at(kFriday, 18h)};
  for (const auto offset : {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
    for (const auto rounding : {ScheduleRounding::none, ScheduleRounding::nearest}) {
      const auto t = compute_rule_time(rule(ScheduleAnchor::tzeis, offset, rounding), Friday, sun, zmanim);
      ASSERT_TRUE(t);
      EXPECT_GE(*t, 0ns);
      EXPECT_LT(*t, 24h);
    }
  }
}

config::AppConfig fixed_only(std::vector<std::string> shacharis, std::vector<std::string> mincha,
                             std::vector<std::string> maariv) {
  config::AppConfig c;
  c.services.shacharis = std::move(shacharis);
  c.services.mincha = std::move(mincha);
  c.services.maariv = std::move(maariv);
  return c;
}

TEST(ServiceTimes, DuplicatesDroppedAndStableSort) {
  // Nine entries go in and five come out. "bad" is skipped without harming its neighbours, and "
  // 06:30 " is trimmed and so equals the later "06:30". Sunset at 17:15 less 15 minutes is 17:00
  // for both rules, and each repeats a fixed time of its own kind. Mincha and Maariv at 17:00 both
  // stay, since a repeat means the same time and the same kind.
  auto c = fixed_only({"07:00", " 06:30 ", "bad", "06:30"}, {"17:00"}, {"17:00", "21:30"});
  c.services.rules = {rule(ScheduleAnchor::sunset, -15, ScheduleRounding::nearest)};  // Mincha 17:00
  auto maariv_rule = rule(ScheduleAnchor::sunset, -15, ScheduleRounding::nearest);
  maariv_rule.service = ServiceKind::maariv;  // Maariv 17:00, already present as fixed
  c.services.rules.push_back(maariv_rule);
  const LocalSun sun{at(kFriday, 6h), at(kFriday, 17h + 15min)};

  const std::vector<ServiceTime> expected = {
      {6h + 30min, ServiceKind::shacharis},
      {7h, ServiceKind::shacharis},
      {17h, ServiceKind::mincha},
      {17h, ServiceKind::maariv},
      {21h + 30min, ServiceKind::maariv},
  };
  EXPECT_EQ(build_service_times(c, kFriday, sun), expected);
}

TEST(ServiceTimes, RuleOfAnotherKindAtTheSameTimeStays) {
  auto c = fixed_only({}, {"17:00"}, {});
  auto r = rule(ScheduleAnchor::sunset, 0, ScheduleRounding::none);
  r.service = ServiceKind::maariv;
  c.services.rules = {r};
  const std::vector<ServiceTime> expected = {{17h, ServiceKind::mincha}, {17h, ServiceKind::maariv}};
  EXPECT_EQ(build_service_times(c, kFriday, LocalSun{at(kFriday, 6h), at(kFriday, 17h)}), expected);
}

TEST(ServiceTimes, WithoutSunOnlyFixedTimes) {
  auto c = fixed_only({"06:30"}, {}, {"20:00"});
  c.services.rules = {rule(ScheduleAnchor::sunset, 0, ScheduleRounding::none)};
  const std::vector<ServiceTime> expected = {{6h + 30min, ServiceKind::shacharis}, {20h, ServiceKind::maariv}};
  // With no sunrise and sunset to work from, the rule is left out without an error, and the fixed
  // times are unaffected.
  EXPECT_EQ(build_service_times(c, kFriday, std::nullopt), expected);
}

// The day the clocks go forward in New York: the change is at 02:00, before sunrise, so the
// rules simply work on the new wall clock.
TEST(ServiceTimes, DstDayUsesWallClock) {
  auto c = fixed_only({}, {}, {});
  c.services.rules = {rule(ScheduleAnchor::chatzos, 0, ScheduleRounding::none)};
  c.services.rules[0].service = ServiceKind::shacharis;
  // New York on 8 March 2026 (clocks forward at 02:00): both times already on EDT.
  const auto day = 2026y / March / 8;
  // From 7:22 to 19:04 is 11 h 42 min; half of that, 5 h 51 min, after sunrise gives 13:13.
  const LocalSun sun{at(day, 7h + 22min), at(day, 19h + 4min)};
  const std::vector<ServiceTime> expected = {{13h + 13min, ServiceKind::shacharis}};
  EXPECT_EQ(build_service_times(c, day, sun), expected);
}


// Sunrise at 07:00 on the old offset, sunset at 19:00 on one an hour later (instants 11 h
// apart): the rules take the wall-clock span of 12 h, so chatzos falls at 13:00 and Mincha
// Gedola at 13:30, not half an hour later as between the instants.
TEST(ServiceTimes, OffsetChangeBetweenSunriseAndSunsetUsesTheWallClockSpan) {
  auto c = fixed_only({}, {}, {});
  c.services.rules = {rule(ScheduleAnchor::chatzos, 0, ScheduleRounding::none),
                      rule(ScheduleAnchor::mincha_gedolah, 0, ScheduleRounding::none)};
  // The second rule keeps its default kind, Mincha. It takes 13/24 of the span, and 12 h x 13/24
  // is 6 h 30 min after 7:00.
  c.services.rules[0].service = ServiceKind::shacharis;
  const LocalSun sun{at(kFriday, 7h), at(kFriday, 19h)};
  const std::vector<ServiceTime> expected = {{13h, ServiceKind::shacharis}, {13h + 30min, ServiceKind::mincha}};
  EXPECT_EQ(build_service_times(c, kFriday, sun), expected);
}

// Equal times keep the order they were added in (fixed lists, then rules), not the order of
// the kinds: a fixed Maariv stays before a rule's Shacharis at the same minute.
TEST(ServiceTimes, EqualTimesKeepTheOrderAdded) {
  // Given out of order to show that the time comes first in the sort: 06:00 moves ahead of 17:00.
  auto c = fixed_only({}, {}, {"17:00", "06:00"});
  auto r = rule(ScheduleAnchor::sunset, 0, ScheduleRounding::none);
  r.service = ServiceKind::shacharis;
  auto late = rule(ScheduleAnchor::tzeis, 720, ScheduleRounding::nearest);  // 17:30 + 12 h: past midnight
  late.service = ServiceKind::mincha;
  c.services.rules = {r, late};
  // 29:30 has wrapped to 5:30 before the sort, so the rule that runs past midnight heads the list
  // instead of ending it.
  const std::vector<ServiceTime> expected = {{5h + 30min, ServiceKind::mincha},
                                             {6h, ServiceKind::maariv},
                                             {17h, ServiceKind::maariv},
                                             {17h, ServiceKind::shacharis}};
  EXPECT_EQ(build_service_times(c, kFriday, LocalSun{at(kFriday, 6h), at(kFriday, 17h)}), expected);
}

}  // namespace
}  // namespace kavlon::schedule
