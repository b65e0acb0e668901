/*
 * Checks how an instant, a day offset and an optional pinned time of day combine into the
 * effective time. Inputs and expected values are written in UTC, while the pinned cases are worked
 * out in a zone looked up with resolve_zone. The other tests cover zone fallback, rounding to
 * whole seconds and day steps at the integer limits.
 */
#include <gtest/gtest.h>

#include <date/date.h>
#include <date/tz.h>

#include <limits>

#include "app/effective_time.h"

namespace kavlon::app {
namespace {

using namespace std::chrono;
using date::sys_days;

data::UtcInstant utc(date::year_month_day d, hours h, minutes m = minutes(0)) {
  return data::UtcInstant{sys_days(d) + h + m};
}

// These spans, 28 February to 3 March, stay clear of the 8 March clock change, so a day equals 24
// hours.
TEST(EffectiveTime, OffsetWithoutPinIsWholeDays) {
  const auto now = utc(date::year{2026} / 3 / 1, hours(15), minutes(30));
  const auto* ny = resolve_zone("America/New_York");
  EXPECT_EQ(compute_effective_time(now, 0, std::nullopt, ny), now);
  EXPECT_EQ(compute_effective_time(now, 2, std::nullopt, ny), now + days(2));
  EXPECT_EQ(compute_effective_time(now, -1, std::nullopt, ny), now - days(1));
}

TEST(EffectiveTime, PinnedTimeOfDayInTheZone) {
  // Offsets of New York from the zone rules: EST -5 before 2026-03-08 02:00 local, EDT -4
  // until 2026-11-01 02:00 local (01:00-02:00 happens twice).
  const auto* ny = resolve_zone("America/New_York");
  struct Case {
    const char* name;
    data::UtcInstant now;
    int offset;
    nanoseconds pin;
    data::UtcInstant expected;
  };
  // The date is taken from now in the zone, then shifted, then pinned: 17:00 UTC on 7 March is
  // noon EST, two days on is the 9th, and noon EDT there is 16:00 UTC.
  const std::vector<Case> cases = {
      {"plain winter day", utc(date::year{2026} / 1 / 10, hours(3)), 0, hours(9),
       utc(date::year{2026} / 1 / 9, hours(14))},  // 22:00 local on the 9th
      {"offset crosses into summer", utc(date::year{2026} / 3 / 7, hours(17)), 2, hours(12),
       utc(date::year{2026} / 3 / 9, hours(16))},
      {"skipped hour goes one hour later", utc(date::year{2026} / 3 / 8, hours(12)), 0, hours(2) + minutes(30),
       utc(date::year{2026} / 3 / 8, hours(7), minutes(30))},  // 03:30 EDT
      {"repeated hour takes the earlier instant", utc(date::year{2026} / 11 / 1, hours(12)), 0,
       hours(1) + minutes(30), utc(date::year{2026} / 11 / 1, hours(5), minutes(30))},  // 01:30 EDT
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compute_effective_time(c.now, c.offset, c.pin, ny), c.expected) << c.name;
  }
}

TEST(EffectiveTime, BadZoneFallsBackAndNeverFails) {
  EXPECT_NE(resolve_zone("Not/AZone"), nullptr);
  EXPECT_NE(resolve_zone(std::nullopt), nullptr);
  EXPECT_EQ(resolve_zone("Asia/Jerusalem")->name(), "Asia/Jerusalem");
}

TEST(EffectiveTime, SecondsAndSaturatingSteps) {
  EXPECT_EQ(compute_effective_second(data::UtcInstant{seconds(90) + milliseconds(999)}), 90);
  // Rounds down, not toward zero: truncating -1 ms would give 0.
  EXPECT_EQ(compute_effective_second(data::UtcInstant{-milliseconds(1)}), -1);
  constexpr auto max = std::numeric_limits<std::int32_t>::max();
  constexpr auto min = std::numeric_limits<std::int32_t>::min();
  // A step past either 32-bit limit stays at the limit, where plain addition would overflow.
  EXPECT_EQ(compute_day_step(max, +1), max);
  EXPECT_EQ(compute_day_step(min, -1), min);
  EXPECT_EQ(compute_day_step(0, +1), 1);
  EXPECT_EQ(compute_day_step(0, -1), -1);
}

}  // namespace
}  // namespace kavlon::app
