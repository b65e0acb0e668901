#include "data/local_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "support/scoped_env.h"

namespace kavlon::data {
namespace {

using namespace std::chrono;

using test::ScopedTz;

TEST(LocalZone, ConfiguredNameOrTheSystemZone) {
  struct Case {
    std::optional<std::string> name;
    bool system;
  };
  const Case cases[] = {
      {std::nullopt, true},
      {"", true},
      {"Not/AZone", true},
      {" America/New_York", true},  // nothing is trimmed
      {"america/new_york", true},   // names are case-sensitive
      {"America/New_York", false},
      {"US/Eastern", false},        // link names are zones too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.value_or("(unset)"));
    EXPECT_EQ(LocalZone::from_config(c.name).is_system(), c.system);
  }
}

// The offset of 12:00 local decides which solar day a date is; on a clock-change day it is
// the offset after the change, which happened in the night.
TEST(LocalZone, OffsetAtLocalNoon) {
  struct Case {
    const char* zone;
    year_month_day date;
    seconds offset;
  };
  const Case cases[] = {
      {"America/New_York", 2026y / March / 7, -5h},
      {"America/New_York", 2026y / March / 8, -4h},
      {"America/New_York", 2026y / November / 1, -5h},
      {"Pacific/Kiritimati", 2026y / January / 1, 14h},
      {"Etc/GMT+12", 2026y / June / 21, -12h},
      {"Asia/Jerusalem", 2026y / March / 27, 3h},
      {"Australia/Lord_Howe", 2026y / January / 10, 11h},  // half-hour summer time
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    const auto zone = LocalZone::locate(c.zone);
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->offset_at_local_noon(c.date), c.offset);
  }
}

// The system zone is looked up at each question, so a changed TZ is followed at once.
TEST(LocalZone, SystemZoneFollowsTz) {
  const LocalZone system;
  const auto noon_utc = sys_seconds(sys_days(2026y / July / 1)) + 12h;
  {
    ScopedTz tz("Asia/Tokyo");
    EXPECT_EQ(system.offset_at(noon_utc), 9h);
    EXPECT_EQ(system.offset_at_local_noon(2026y / July / 1), 9h);
  }
  {
    ScopedTz tz("America/Los_Angeles");
    EXPECT_EQ(system.offset_at(noon_utc), -7h);
  }
}

}  // namespace
}  // namespace kavlon::data
