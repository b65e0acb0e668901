#include "tz/tz.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

// Expected values come from Python's zoneinfo and the C library's strftime on the same system
// database, and from RFC 3339's own examples.

namespace kavlon::tz {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

sys_seconds utc(int y, unsigned m, unsigned d, int hh, int mm, int ss = 0) {
  return sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss};
}
local_seconds local(int y, unsigned m, unsigned d, int hh, int mm, int ss = 0) {
  return local_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss};
}
ZoneRef zone(std::string_view name) {
  auto z = find_zone(name);
  EXPECT_TRUE(z) << name;
  return z.value_or(ZoneRef::utc());
}

TEST(TzNames, OnlyExactDatabaseNamesAreZones) {
  const std::pair<const char*, bool> cases[] = {
      {"America/New_York", true},
      {"US/Eastern", true},  // backward-compatible link
      {"Asia/Jerusalem", true},
      {"Etc/GMT+12", true},
      {"Pacific/Kiritimati", true},
      {"America/Port-au-Prince", true},
      {"UTC", true},
      {"america/new_york", false},
      {"America/New_York ", false},
      {" America/New_York", false},
      {"", false},
      {"../etc/passwd", false},
      {"/etc/passwd", false},
      {"/usr/share/zoneinfo/America/New_York", false},
      {"America/../America/New_York", false},
      {"America//New_York", false},
      {"America/New_York/", false},
      {"localtime", false},
      {"leapseconds", false},
      {"Nowhere/Special", false},
      {"America/New_York\n", false},
  };
  for (const auto& [name, known] : cases) {
    EXPECT_EQ(is_known_zone(name), known) << '"' << name << '"';
    EXPECT_EQ(find_zone(name).has_value(), known) << '"' << name << '"';
  }
  EXPECT_EQ(zone("US/Eastern").name(), "US/Eastern");
  EXPECT_EQ(ZoneRef::utc().name(), "UTC");
}

TEST(TzConvert, NewYorkAcrossTheYear) {
  const ZoneRef ny = zone("America/New_York");
  const auto winter = to_local(ny, utc(2026, 12, 14, 20, 5, 9));
  EXPECT_EQ(winter.local, local(2026, 12, 14, 15, 5, 9));
  EXPECT_EQ(winter.utc_offset, -5h);
  EXPECT_EQ(winter.abbreviation, "EST");
  const auto summer = to_local(ny, utc(2026, 7, 4, 3, 0));
  EXPECT_EQ(summer.local, local(2026, 7, 3, 23, 0));
  EXPECT_EQ(summer.utc_offset, -4h);
  EXPECT_EQ(summer.abbreviation, "EDT");
  EXPECT_EQ(to_local(zone("US/Eastern"), utc(2026, 7, 4, 3, 0)).local, summer.local);
}

TEST(TzConvert, SpringGapMovesOneHourLater) {
  const ZoneRef ny = zone("America/New_York");
  const auto gap = map_local(ny, local(2026, 3, 8, 2, 30));
  EXPECT_EQ(gap.kind, LocalKind::Nonexistent);
  EXPECT_EQ(gap.earliest, utc(2026, 3, 8, 7, 0));  // the jump
  EXPECT_EQ(to_utc(ny, local(2026, 3, 8, 2, 30)), utc(2026, 3, 8, 7, 30));  // 03:30 EDT
  EXPECT_EQ(to_utc(ny, local(2026, 3, 8, 1, 59)), utc(2026, 3, 8, 6, 59));
  EXPECT_EQ(to_utc(ny, local(2026, 3, 8, 3, 0)), utc(2026, 3, 8, 7, 0));
}

TEST(TzConvert, FallOverlapTakesTheEarlierInstant) {
  const ZoneRef ny = zone("America/New_York");
  const auto overlap = map_local(ny, local(2026, 11, 1, 1, 30));
  EXPECT_EQ(overlap.kind, LocalKind::Ambiguous);
  EXPECT_EQ(overlap.earliest, utc(2026, 11, 1, 5, 30));  // 01:30 EDT
  EXPECT_EQ(overlap.latest, utc(2026, 11, 1, 6, 30));    // 01:30 EST
  EXPECT_EQ(to_utc(ny, local(2026, 11, 1, 1, 30)), utc(2026, 11, 1, 5, 30));
  EXPECT_EQ(to_local(ny, utc(2026, 11, 1, 5, 30)).abbreviation, "EDT");
  EXPECT_EQ(to_local(ny, utc(2026, 11, 1, 6, 30)).abbreviation, "EST");
  EXPECT_EQ(map_local(ny, local(2026, 11, 1, 12, 0)).kind, LocalKind::Unique);
}

TEST(TzConvert, ExtremeOffsetsAndTheDroppedDay) {
  const ZoneRef west = zone("Etc/GMT+12");  // POSIX sign: UTC-12
  const auto w = to_local(west, utc(2026, 6, 1, 0, 0));
  EXPECT_EQ(w.local, local(2026, 5, 31, 12, 0));
  EXPECT_EQ(w.utc_offset, -12h);
  EXPECT_EQ(w.abbreviation, "-12");
  EXPECT_EQ(to_utc(west, local(2026, 5, 31, 12, 0)), utc(2026, 6, 1, 0, 0));

  const ZoneRef east = zone("Pacific/Kiritimati");
  const auto e = to_local(east, utc(2026, 6, 1, 0, 0));
  EXPECT_EQ(e.local, local(2026, 6, 1, 14, 0));
  EXPECT_EQ(e.utc_offset, 14h);
  EXPECT_EQ(e.abbreviation, "+14");
  EXPECT_EQ(to_local(east, utc(1994, 12, 30, 12, 0)).utc_offset, -10h);
  // 31 December 1994 never happened there: neither the time nor an hour later exists.
  EXPECT_EQ(map_local(east, local(1994, 12, 31, 12, 0)).kind, LocalKind::Nonexistent);
  EXPECT_EQ(to_utc(east, local(1994, 12, 31, 12, 0)), std::nullopt);
}

TEST(TzConvert, BuiltInUtcNeedsNoDatabase) {
  const auto t = to_local(ZoneRef::utc(), utc(2026, 1, 2, 3, 4, 5));
  EXPECT_EQ(t.local, local(2026, 1, 2, 3, 4, 5));
  EXPECT_EQ(t.utc_offset, 0s);
  EXPECT_EQ(t.abbreviation, "UTC");
  EXPECT_EQ(to_utc(ZoneRef::utc(), local(2026, 1, 2, 3, 4, 5)), utc(2026, 1, 2, 3, 4, 5));
}

class LocalZone : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kavlon_tz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    if (const char* tz = std::getenv("TZ")) saved_tz_ = tz;
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    if (saved_tz_) {
      ::setenv("TZ", saved_tz_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
  }
  std::filesystem::path dir_;
  std::optional<std::string> saved_tz_;
};

TEST_F(LocalZone, TzVariableIsHonoured) {
  const std::pair<const char*, const char*> cases[] = {
      {"Asia/Tokyo", "Asia/Tokyo"},
      {":America/New_York", "America/New_York"},
      {":/usr/share/zoneinfo/Europe/London", "Europe/London"},
      {"", "UTC"},
      {"Not/AZone", "UTC"},
      {"../../etc/passwd", "UTC"},
  };
  for (const auto& [value, expected] : cases) {
    ::setenv("TZ", value, 1);
    EXPECT_EQ(local_zone().name(), expected) << value;
  }
}

TEST_F(LocalZone, LocaltimeLinkThenTimezoneFileThenUtc) {
  const auto link = dir_ / "localtime";
  const auto name_file = dir_ / "timezone";
  std::filesystem::create_symlink("/usr/share/zoneinfo/Australia/Sydney", link);
  EXPECT_EQ(resolve_local_zone(std::nullopt, link, name_file).name(), "Australia/Sydney");

  std::filesystem::remove(link);
  std::filesystem::create_symlink("../../usr/share/zoneinfo/posix/Asia/Jerusalem", link);
  EXPECT_EQ(resolve_local_zone(std::nullopt, link, name_file).name(), "Asia/Jerusalem");

  std::filesystem::remove(link);
  EXPECT_EQ(resolve_local_zone(std::nullopt, link, name_file).name(), "UTC");  // nothing at all

  std::ofstream(name_file) << "Europe/Paris\n";
  EXPECT_EQ(resolve_local_zone(std::nullopt, link, name_file).name(), "Europe/Paris");

  std::filesystem::create_symlink("/nonexistent/zoneinfo/Nowhere/Else", link);
  EXPECT_EQ(resolve_local_zone(std::nullopt, link, name_file).name(), "Europe/Paris");

  EXPECT_EQ(resolve_local_zone("Asia/Tokyo", link, name_file).name(), "Asia/Tokyo");
}

TEST(TzFormat, PatternsMatchTheCLibrary) {
  const auto t = to_local(zone("America/New_York"), utc(2026, 12, 14, 20, 5, 9));
  const std::pair<const char*, const char*> cases[] = {
      {"%b %-d, %Y, %-I:%M %p %Z", "Dec 14, 2026, 3:05 PM EST"},
      {"%A %B %d %j %Z %z", "Monday December 14 348 EST -0500"},
      {"%a %e %y %H:%M:%S %u %w", "Mon 14 26 15:05:09 1 1"},
      {"%F %T", "2026-12-14 15:05:09"},
      {"%R %I %p %h", "15:05 03 PM Dec"},
      {"%:z", "-05:00"},
      {"100%% %Q", "100% %Q"},
  };
  for (const auto& [pattern, expected] : cases) EXPECT_EQ(format_time(t, pattern), expected) << pattern;

  EXPECT_EQ(format_in_zone(zone("America/New_York"), utc(2026, 7, 4, 3, 0), "%Y-%m-%d %H:%M %Z %z %j %a"),
            "2026-07-03 23:00 EDT -0400 184 Fri");
  EXPECT_EQ(format_in_zone(zone("Etc/GMT+12"), utc(2026, 6, 1, 0, 0), "%Y-%m-%d %H:%M %Z %z"),
            "2026-05-31 12:00 -12 -1200");
  const auto morning = to_local(ZoneRef::utc(), utc(2026, 3, 1, 0, 7));
  EXPECT_EQ(format_time(morning, "%-d %e|%I %-I %p|%-m/%_m"), "1  1|12 12 AM|3/ 3");
}

TEST(TzParse, TimesOfDay) {
  const std::tuple<const char*, const char*, std::optional<seconds>> cases[] = {
      {"07:05", "%H:%M", 7h + 5min},
      {"7:05", "%H:%M", 7h + 5min},
      {"23:59", "%H:%M", 23h + 59min},
      {"00:00", "%H:%M", 0s},
      {"12: 30", "%H:%M", 12h + 30min},  // white space before a number is skipped
      {"24:00", "%H:%M", std::nullopt},
      {"12:60", "%H:%M", std::nullopt},
      {"12:30 ", "%H:%M", std::nullopt},  // nothing may follow
      {"12:30:00", "%H:%M", std::nullopt},
      {"1230", "%H:%M", std::nullopt},
      {"", "%H:%M", std::nullopt},
      {"8:15 AM", "%H:%M", std::nullopt},
      {"07:05:09", "%H:%M:%S", 7h + 5min + 9s},
      {"07:05:60", "%H:%M:%S", std::nullopt},
      {"8:15 AM", "%I:%M %p", 8h + 15min},
      {"12:00 am", "%I:%M %p", 0s},
      {"12:00 PM", "%I:%M %p", 12h},
      {"11:59pm", "%I:%M %p", 23h + 59min},
      {"13:00 PM", "%I:%M %p", std::nullopt},
      {"07", "%H", std::nullopt},  // a minute is required
  };
  for (const auto& [text, pattern, expected] : cases) {
    EXPECT_EQ(parse_time_of_day(text, pattern), expected) << '"' << text << "\" with " << pattern;
  }
}

TEST(TzParse, Dates) {
  const std::tuple<const char*, const char*, std::optional<year_month_day>> cases[] = {
      {"2026-02-12", "%Y-%m-%d", 2026y / February / 12d},
      {"2024-02-29", "%Y-%m-%d", 2024y / February / 29d},
      {"2026-1-5", "%Y-%m-%d", 2026y / January / 5d},
      {"2026-02-29", "%Y-%m-%d", std::nullopt},
      {"2026-13-01", "%Y-%m-%d", std::nullopt},
      {"2026-02-12.toml", "%Y-%m-%d", std::nullopt},
      {"2026-02", "%Y-%m-%d", std::nullopt},
      {"February 12, 2026", "%B %-d, %Y", 2026y / February / 12d},
      {"March 1, 2026", "%B %-d, %Y", 2026y / March / 1d},
      {"march 1, 2026", "%B %-d, %Y", 2026y / March / 1d},
      {"Mar 1, 2026", "%b %d, %Y", 2026y / March / 1d},
      {"Marc 1, 2026", "%B %-d, %Y", std::nullopt},
      {"2026 059", "%Y %j", 2026y / February / 28d},
      {"2026 366", "%Y %j", std::nullopt},
      {"Thursday 2026-02-12", "%A %F", 2026y / February / 12d},
      {"Mon 2026-02-12", "%a %F", std::nullopt},  // weekday disagrees
      {"12/02/26", "%d/%m/%y", 2026y / February / 12d},
      {"12:30", "%H:%M", std::nullopt},
  };
  for (const auto& [text, pattern, expected] : cases) {
    EXPECT_EQ(parse_date(text, pattern), expected) << '"' << text << "\" with " << pattern;
  }
  EXPECT_EQ(parse_local_date_time("2026-03-08 02:30", "%Y-%m-%d %H:%M"), local(2026, 3, 8, 2, 30));
  EXPECT_EQ(parse_local_date_time("2026-03-08", "%F"), local(2026, 3, 8, 0, 0));
  EXPECT_EQ(parse_local_date_time("2026-03-08 25:00", "%F %R"), std::nullopt);
}

TEST(TzParse, Rfc3339) {
  const std::pair<const char*, std::optional<long long>> cases[] = {
      // RFC 3339 section 5.8
      {"1985-04-12T23:20:50.52Z", 482196050},
      {"1996-12-19T16:39:57-08:00", 851042397},
      {"1990-12-31T23:59:60Z", 662687999},
      {"1990-12-31T15:59:60-08:00", 662687999},
      {"1937-01-01T12:00:27.87+00:20", -1041337173},
      {"2026-12-14T15:05:00Z", 1797260700},
      {"2026-12-14t15:05:00.123456789z", 1797260700},
      {"2026-12-14 10:05:00-05:00", 1797260700},
      {"2026-12-14T15:05:00", std::nullopt},
      {"2026-12-14", std::nullopt},
      {"2026-02-30T00:00:00Z", std::nullopt},
      {"2026-12-14T24:00:00Z", std::nullopt},
      {"2026-12-14T15:05Z", std::nullopt},
      {"2026-12-14T15:05:00.Z", std::nullopt},
      {"2026-12-14T15:05:00+5:00", std::nullopt},
      {"2026-12-14T15:05:00+05:00 ", std::nullopt},
      {" 2026-12-14T15:05:00Z", std::nullopt},
      {"2026-12-14T15:05:00+24:00", std::nullopt},
  };
  for (const auto& [text, epoch] : cases) {
    const auto parsed = parse_rfc3339(text);
    if (epoch) {
      ASSERT_TRUE(parsed) << text;
      EXPECT_EQ(parsed->time_since_epoch().count(), *epoch) << text;
    } else {
      EXPECT_FALSE(parsed) << text;
    }
  }
}

}  // namespace
}  // namespace kavlon::tz
