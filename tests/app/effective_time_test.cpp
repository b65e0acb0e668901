#include <gtest/gtest.h>

#include <limits>

#include "app/effective_time.h"
#include "data/config_provider.h"
#include "support/scoped_env.h"

namespace kavlon::app {
namespace {

using namespace std::chrono;

data::UtcInstant utc(year_month_day d, hours h, minutes m = minutes(0)) {
  return data::UtcInstant{sys_days(d) + h + m};
}

tz::ZoneRef zone(const char* name) {
  const auto z = tz::find_zone(name);
  EXPECT_TRUE(z) << name;
  return z.value_or(tz::ZoneRef::utc());
}

TEST(EffectiveTime, OffsetWithoutPinIsWholeDays) {
  const auto now = utc(2026y / 3 / 1, hours(15), minutes(30));
  const auto ny = zone("America/New_York");
  EXPECT_EQ(compute_effective_time(now, 0, std::nullopt, ny), now);
  EXPECT_EQ(compute_effective_time(now, 2, std::nullopt, ny), now + days(2));
  EXPECT_EQ(compute_effective_time(now, -1, std::nullopt, ny), now - days(1));
}

TEST(EffectiveTime, PinnedTimeOfDayInTheZone) {
  // Offsets of New York from the zone rules: EST -5 before 2026-03-08 02:00 local, EDT -4
  // until 2026-11-01 02:00 local (01:00-02:00 happens twice); the same rule in 2040.
  const auto ny = zone("America/New_York");
  struct Case {
    const char* name;
    data::UtcInstant now;
    int offset;
    nanoseconds pin;
    data::UtcInstant expected;
  };
  const std::vector<Case> cases = {
      {"plain winter day", utc(2026y / 1 / 10, hours(3)), 0, hours(9), utc(2026y / 1 / 9, hours(14))},  // 22:00 local on the 9th
      {"offset crosses into summer", utc(2026y / 3 / 7, hours(17)), 2, hours(12), utc(2026y / 3 / 9, hours(16))},
      {"skipped hour goes one hour later", utc(2026y / 3 / 8, hours(12)), 0, hours(2) + minutes(30),
       utc(2026y / 3 / 8, hours(7), minutes(30))},  // 03:30 EDT
      {"repeated hour takes the earlier instant", utc(2026y / 11 / 1, hours(12)), 0, hours(1) + minutes(30),
       utc(2026y / 11 / 1, hours(5), minutes(30))},  // 01:30 EDT
      {"summer after 2037", utc(2040y / 7 / 4, hours(12)), 0, hours(12), utc(2040y / 7 / 4, hours(16))},
      {"fraction of a second kept", utc(2026y / 1 / 10, hours(3)), 0, hours(9) + milliseconds(250),
       utc(2026y / 1 / 9, hours(14)) + milliseconds(250)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compute_effective_time(c.now, c.offset, c.pin, ny), c.expected) << c.name;
  }
}

// The frame loop pins the test time in the zone it resolves, and the display data reads the
// clock in the zone it resolves: with no zone configured both must be the system's (TZ).
TEST(EffectiveTime, FrameLoopAndDisplayDataShareTheSystemZone) {
  test::ScopedTz tokyo("Asia/Tokyo");  // UTC+9 all year
  config::AppConfig config;
  config.overrides.enabled = false;
  config.datasets.hayom_yom_enabled = false;
  config.datasets.day_raw_enabled = false;
  ASSERT_FALSE(config.timezone);
  data::ConfigProvider provider(config.clone(), std::nullopt);

  const auto now = utc(2026y / 3 / 1, hours(15), minutes(30));  // already 2 March in Tokyo
  const auto effective = compute_effective_time(now, 0, hours(9), tz::configured_or_local_zone(config.timezone));
  EXPECT_EQ(effective, utc(2026y / 3 / 2, hours(0)));
  const auto d = provider.get(effective, "");
  EXPECT_EQ(d.clock, "9:00:00 am");
  EXPECT_EQ(d.gregorian_date, "March 2, 2026");
}

// Page Up held down saturates the offset at millions of days; the instant must stay a valid
// count (it overflows past 2262) and a date the calendars can carry.
TEST(EffectiveTime, OffsetAtItsLimitsStaysInsideTheSupportedYears) {
  const auto now = utc(2026y / 3 / 1, hours(15), minutes(30));
  const auto ny = zone("America/New_York");
  const std::int32_t most = std::numeric_limits<std::int32_t>::max();
  const std::int32_t least = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::int32_t offset;
    std::optional<nanoseconds> pin;
    year_month_day day;
  };
  for (const Case c : {Case{most, std::nullopt, 2250y / 12 / 31}, Case{least, std::nullopt, 1700y / 1 / 1},
                       Case{most, hours(9), 2250y / 12 / 31}, Case{least, hours(9), 1700y / 1 / 1}}) {
    const auto t = compute_effective_time(now, c.offset, c.pin, ny);
    EXPECT_EQ(year_month_day{floor<days>(tz::to_local(ny, floor<seconds>(t)).local)}, c.day) << c.offset;
  }
  // And the display data is built for both ends.
  config::AppConfig config;
  config.timezone = "America/New_York";
  data::ConfigProvider provider(config.clone(), std::nullopt);
  EXPECT_EQ(provider.get(compute_effective_time(now, most, std::nullopt, ny), "").gregorian_date, "December 31, 2250");
  EXPECT_EQ(provider.get(compute_effective_time(now, least, std::nullopt, ny), "").gregorian_date, "January 1, 1700");
  EXPECT_EQ(compute_effective_time(now, 10, std::nullopt, ny), now + days(10));
}

TEST(EffectiveTime, SecondsAndSaturatingSteps) {
  EXPECT_EQ(compute_effective_second(data::UtcInstant{seconds(90) + milliseconds(999)}), 90);
  EXPECT_EQ(compute_effective_second(data::UtcInstant{-milliseconds(1)}), -1);
  constexpr auto max = std::numeric_limits<std::int32_t>::max();
  constexpr auto min = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(compute_day_step(max, +1), max);
  EXPECT_EQ(compute_day_step(min, -1), min);
  EXPECT_EQ(compute_day_step(0, +1), 1);
  EXPECT_EQ(compute_day_step(0, -1), -1);
}

}  // namespace
}  // namespace kavlon::app
