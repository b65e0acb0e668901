/*
 * Exercises time zones from name lookup, through conversion in both directions, to formatting and
 * parsing, mostly with tables of inputs and expected results. Conversion tests write instants with
 * utc() and wall-clock times with local(), get a zone through zone(), and pass them to to_local,
 * map_local and to_utc. The tests of the system's own zone change the process-wide TZ variable, so
 * the LocalZone fixture puts it back after each of its tests. One long test walks from 1971 to
 * 2100 and compares offsets and abbreviations with localtime_r. Named zones are looked up in the
 * system's zone files, which must be installed.
 */
#include "tz/tz.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

// Expected values come from Python's zoneinfo and the C library's strftime on the same system
// database, from the published rules of each zone's clock changes, and from RFC 3339's own
// examples.

namespace kavlon::tz {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// Adds the fields without range checks, so an hour of 24 would roll into the next day. The result
// is a different type from that of local(), and the compiler refuses one where the other is
// expected.
sys_seconds utc(int y, unsigned m, unsigned d, int hh, int mm, int ss = 0) {
  return sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss};
}
// Carries no zone, so it can also name a time that some zone skips or repeats, such as 02:30 on 8
// March 2026 in New York.
local_seconds local(int y, unsigned m, unsigned d, int hh, int mm, int ss = 0) {
  return local_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss};
}
// EXPECT is used because gtest's ASSERT macros can't appear in a function that returns a value.
// After a failed lookup the UTC fallback lets the calling test run on, with the name already
// reported.
ZoneRef zone(std::string_view name) {
  auto z = find_zone(name);
  EXPECT_TRUE(z) << name;
  return z.value_or(ZoneRef::utc());
}

TEST(TzNames, OnlyExactDatabaseNamesAreZones) {
  // The refused rows are near misses: wrong case, stray blanks, path steps, doubled or trailing
  // slashes. Some, such as posix/UTC or posixrules, may exist as files in a zoneinfo folder, so a
  // file's presence alone doesn't make its name a zone.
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
      {"posix/UTC", false},
      {"right/Asia/Jerusalem", false},
      {"posixrules", false},
      {"UTC0", false},
      {"leapseconds", false},
      {"Nowhere/Special", false},
      {"America/New_York\n", false},
  };
  for (const auto& [name, known] : cases) {
    // Both lookups must agree on every row, so neither may accept a spelling that the other
    // refuses.
    EXPECT_EQ(is_known_zone(name), known) << '"' << name << '"';
    EXPECT_EQ(find_zone(name).has_value(), known) << '"' << name << '"';
  }
  // A link keeps the name it was asked for and isn't replaced by America/New_York.
  EXPECT_EQ(zone("US/Eastern").name(), "US/Eastern");
  EXPECT_EQ(ZoneRef::utc().name(), "UTC");
}

TEST(TzConvert, NewYorkAcrossTheYear) {
  const ZoneRef ny = zone("America/New_York");
  const auto winter = to_local(ny, utc(2026, 12, 14, 20, 5, 9));
  EXPECT_EQ(winter.local, local(2026, 12, 14, 15, 5, 9));
  EXPECT_EQ(winter.utc_offset, -5h);
  EXPECT_EQ(winter.abbreviation, "EST");
  // 03:00 UTC less 4 hours is 23:00 the evening before, so the local date must move back along
  // with the hour.
  const auto summer = to_local(ny, utc(2026, 7, 4, 3, 0));
  EXPECT_EQ(summer.local, local(2026, 7, 3, 23, 0));
  EXPECT_EQ(summer.utc_offset, -4h);
  EXPECT_EQ(summer.abbreviation, "EDT");
  EXPECT_EQ(to_local(zone("US/Eastern"), utc(2026, 7, 4, 3, 0)).local, summer.local);
}

TEST(TzConvert, SpringGapMovesOneHourLater) {
  const ZoneRef ny = zone("America/New_York");
  // Clocks jump from 02:00 EST to 03:00 EDT. map_local answers with the jump, while to_utc reads
  // the skipped time with the offset before it: 02:30 plus 5 hours is 07:30 UTC.
  const auto gap = map_local(ny, local(2026, 3, 8, 2, 30));
  EXPECT_EQ(gap.kind, LocalKind::Nonexistent);
  EXPECT_EQ(gap.earliest, utc(2026, 3, 8, 7, 0));  // the jump
  EXPECT_EQ(to_utc(ny, local(2026, 3, 8, 2, 30)), utc(2026, 3, 8, 7, 30));  // 03:30 EDT
  // The last minute before the gap and the first one after it convert normally and lie one minute
  // apart in UTC.
  EXPECT_EQ(to_utc(ny, local(2026, 3, 8, 1, 59)), utc(2026, 3, 8, 6, 59));
  EXPECT_EQ(to_utc(ny, local(2026, 3, 8, 3, 0)), utc(2026, 3, 8, 7, 0));
}

TEST(TzConvert, FallOverlapTakesTheEarlierInstant) {
  const ZoneRef ny = zone("America/New_York");
  // The two instants come from adding back each offset in turn: 01:30 plus 4 hours, then 01:30
  // plus 5 hours.
  const auto overlap = map_local(ny, local(2026, 11, 1, 1, 30));
  EXPECT_EQ(overlap.kind, LocalKind::Ambiguous);
  EXPECT_EQ(overlap.earliest, utc(2026, 11, 1, 5, 30));  // 01:30 EDT
  EXPECT_EQ(overlap.latest, utc(2026, 11, 1, 6, 30));    // 01:30 EST
  EXPECT_EQ(to_utc(ny, local(2026, 11, 1, 1, 30)), utc(2026, 11, 1, 5, 30));
  // Both instants read 01:30 on the clock, so only the offset and the abbreviation tell them
  // apart.
  EXPECT_EQ(to_local(ny, utc(2026, 11, 1, 5, 30)).abbreviation, "EDT");
  EXPECT_EQ(to_local(ny, utc(2026, 11, 1, 6, 30)).abbreviation, "EST");
  // Ambiguity belongs to the repeated hour, not to the whole day.
  EXPECT_EQ(map_local(ny, local(2026, 11, 1, 12, 0)).kind, LocalKind::Unique);
}

// The published rules: the United States change at 02:00 local on the second Sunday of March
// and the first of November; Israel at 02:00 on the Friday before the last Sunday of March and
// on the last Sunday of October; the United Kingdom at 01:00 UTC on the last Sundays of March
// and October. Years past 2037 lie beyond the last change listed in the zone files.
TEST(TzConvert, ClockChangesIn2026And2040) {
  // One clock change: the first instant at which the new offset holds, and what applies on either
  // side of it. The skipped and repeated local times below are computed from these fields.
  struct Case {
    const char* zone;
    sys_seconds change;
    seconds before;
    const char* before_abbreviation;
    seconds after;
    const char* after_abbreviation;
  };
  // New York's spring change at 02:00 EST is 07:00 UTC, the autumn one at 02:00 EDT is 06:00 UTC.
  // Israel's autumn change at 02:00 IDT falls at 23:00 UTC on the Saturday, hence a date one day
  // before the Sunday of the rule.
  const Case cases[] = {
      {"America/New_York", utc(2026, 3, 8, 7, 0), -5h, "EST", -4h, "EDT"},
      {"America/New_York", utc(2026, 11, 1, 6, 0), -4h, "EDT", -5h, "EST"},
      {"America/New_York", utc(2040, 3, 11, 7, 0), -5h, "EST", -4h, "EDT"},
      {"America/New_York", utc(2040, 11, 4, 6, 0), -4h, "EDT", -5h, "EST"},
      {"Asia/Jerusalem", utc(2026, 3, 27, 0, 0), 2h, "IST", 3h, "IDT"},
      {"Asia/Jerusalem", utc(2026, 10, 24, 23, 0), 3h, "IDT", 2h, "IST"},
      {"Asia/Jerusalem", utc(2040, 3, 23, 0, 0), 2h, "IST", 3h, "IDT"},
      {"Asia/Jerusalem", utc(2040, 10, 27, 23, 0), 3h, "IDT", 2h, "IST"},
      {"Europe/London", utc(2026, 3, 29, 1, 0), 0h, "GMT", 1h, "BST"},
      {"Europe/London", utc(2026, 10, 25, 1, 0), 1h, "BST", 0h, "GMT"},
      {"Europe/London", utc(2040, 3, 25, 1, 0), 0h, "GMT", 1h, "BST"},
      {"Europe/London", utc(2040, 10, 28, 1, 0), 1h, "BST", 0h, "GMT"},
  };
  for (const auto& c : cases) {
    const ZoneRef z = zone(c.zone);
    // The label gives the change in UTC, so a failing row can be found without relying on the zone
    // under test.
    const std::string where = std::string(c.zone) + " " + format_in_zone(ZoneRef::utc(), c.change, "%F %R");
    // The old offset must hold one second before the change and the new one at the change itself,
    // which pins the switch to the second.
    const auto before = to_local(z, c.change - 1s);
    EXPECT_EQ(before.utc_offset, c.before) << where;
    EXPECT_EQ(before.abbreviation, c.before_abbreviation) << where;
    const auto after = to_local(z, c.change);
    EXPECT_EQ(after.utc_offset, c.after) << where;
    EXPECT_EQ(after.abbreviation, c.after_abbreviation) << where;
    // The local time is rebuilt from a raw count because chrono has no implicit conversion between
    // system and local time points.
    EXPECT_EQ(after.local, local_seconds{(c.change + c.after).time_since_epoch()}) << where;

    // A forward change skips the local times from change + before up to change + after; a backward
    // one repeats those from change + after up to change + before. Every row moves by one hour, so
    // 30 minutes lands in the middle of either span.
    if (c.after > c.before) {
      // Half an hour into the hour the clocks skipped: no instant, the jump itself.
      const local_seconds skipped{(c.change + c.before + 30min).time_since_epoch()};
      const auto m = map_local(z, skipped);
      EXPECT_EQ(m.kind, LocalKind::Nonexistent) << where;
      EXPECT_EQ(m.earliest, c.change) << where;
      EXPECT_EQ(m.latest, c.change) << where;
      EXPECT_EQ(to_utc(z, skipped), c.change + 30min) << where;  // read an hour later
    } else {
      // Half an hour into the hour that happened twice: first in the old offset, then the new.
      const local_seconds twice{(c.change + c.after + 30min).time_since_epoch()};
      // For London on 25 October 2026 the repeated time is 01:30: the change at 01:00 UTC, plus an
      // offset of 0h, plus 30 minutes. Read at the old 1h it is 00:30 UTC, at the new 0h it is
      // 01:30 UTC.
      const auto m = map_local(z, twice);
      EXPECT_EQ(m.kind, LocalKind::Ambiguous) << where;
      EXPECT_EQ(m.earliest, c.change - 30min) << where;
      EXPECT_EQ(m.latest, c.change + 30min) << where;
      EXPECT_EQ(to_utc(z, twice), c.change - 30min) << where;
    }
    // Three hours on is clear of the skipped or repeated hour in both directions, so the time must
    // map to one instant again.
    const auto unique = map_local(z, local_seconds{(c.change + c.after + 3h).time_since_epoch()});
    EXPECT_EQ(unique.kind, LocalKind::Unique) << where;
    EXPECT_EQ(unique.earliest, c.change + 3h) << where;
  }
}

TEST(TzConvert, SummerTimeGoesOnAfter2037) {
  // These dates need the recurring rule to be applied year after year; holding on to the last
  // listed offset would give winter time. The converted value carries its offset and abbreviation
  // along, so format_time needs no zone.
  const auto t = to_local(zone("America/New_York"), utc(2038, 7, 2, 16, 0));
  EXPECT_EQ(t.local, local(2038, 7, 2, 12, 0));
  EXPECT_EQ(format_time(t, "%-I:%M %p %Z %z"), "12:00 PM EDT -0400");
  EXPECT_EQ(to_local(zone("Asia/Jerusalem"), utc(2100, 8, 1, 0, 0)).abbreviation, "IDT");
  EXPECT_EQ(to_local(zone("Europe/London"), utc(2999, 6, 1, 0, 0)).abbreviation, "BST");
}

TEST(TzConvert, ExtremeOffsetsAndTheDroppedDay) {
  const ZoneRef west = zone("Etc/GMT+12");  // POSIX sign: UTC-12
  const auto w = to_local(west, utc(2026, 6, 1, 0, 0));
  EXPECT_EQ(w.local, local(2026, 5, 31, 12, 0));
  EXPECT_EQ(w.utc_offset, -12h);
  // This zone has no lettered abbreviation, so its numeric offset is the text.
  EXPECT_EQ(w.abbreviation, "-12");
  EXPECT_EQ(to_utc(west, local(2026, 5, 31, 12, 0)), utc(2026, 6, 1, 0, 0));

  const ZoneRef east = zone("Pacific/Kiritimati");
  const auto e = to_local(east, utc(2026, 6, 1, 0, 0));
  EXPECT_EQ(e.local, local(2026, 6, 1, 14, 0));
  EXPECT_EQ(e.utc_offset, 14h);
  EXPECT_EQ(e.abbreviation, "+14");
  // The zone went from -10h to 14h, a jump of 24 hours that removes a whole local day.
  EXPECT_EQ(to_local(east, utc(1994, 12, 30, 12, 0)).utc_offset, -10h);
  // 31 December 1994 never happened there: neither the time nor an hour later exists.
  EXPECT_EQ(map_local(east, local(1994, 12, 31, 12, 0)).kind, LocalKind::Nonexistent);
  // In a one-hour gap, reading the time an hour later finds an instant. Here 13:00 is skipped as
  // well, so to_utc returns an empty result.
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
    // The text is copied because a later setenv may invalidate the pointer that getenv returned.
    // Null means that TZ was unset and leaves saved_tz_ empty.
    if (const char* tz = std::getenv("TZ")) saved_tz_ = tz;
  }
  void TearDown() override {
    if (saved_tz_) {
      ::setenv("TZ", saved_tz_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
  }
  // Must stay above dir_: members are initialised in the order of declaration, and dir_ takes its
  // path from this one.
  test::TempFolder temp_;
  const std::filesystem::path dir_ = temp_.path();
  std::optional<std::string> saved_tz_;
};

TEST_F(LocalZone, TzVariableIsHonoured) {
  // A leading colon is dropped and a zoneinfo path is cut down to the zone's name. A value that is
  // neither a known zone nor a complete rule gives UTC; the last row has a start of summer time
  // but no end.
  const std::pair<const char*, const char*> cases[] = {
      {"Asia/Tokyo", "Asia/Tokyo"},
      {":America/New_York", "America/New_York"},
      {":/usr/share/zoneinfo/Europe/London", "Europe/London"},
      {"", "UTC"},
      {":", "UTC"},
      {"Not/AZone", "UTC"},
      {"../../etc/passwd", "UTC"},
      {"EST5EDT", "EST5EDT"},  // a zone file of that name comes first
      {"EST5EDT,M3.2.0,M11.1.0", "EST5EDT,M3.2.0,M11.1.0"},
      {":IST-2IDT,M3.4.4/26,M10.5.0", "IST-2IDT,M3.4.4/26,M10.5.0"},
      {"<+0330>-3:30", "<+0330>-3:30"},
      {"JST-9", "JST-9"},
      {"EST5EDT,M3.2.0", "UTC"},
  };
  for (const auto& [value, expected] : cases) {
    ::setenv("TZ", value, 1);
    // The expected name changes from row to row, so a zone remembered from an earlier call would
    // fail here.
    EXPECT_EQ(local_zone().name(), expected) << value;
  }
}

// Offsets from the rules as written: EST5EDT is 5 hours west with summer time an hour less from
// the second Sunday of March to the first of November; IST-2IDT is 2 hours east, summer from
// Friday 02:00 before the last Sunday of March to the last Sunday of October; <+0330>-3:30 is
// three and a half hours east all year.
TEST_F(LocalZone, PosixRulesInTzAreZones) {
  struct Case {
    const char* tz;
    sys_seconds at;
    seconds offset;
    const char* abbreviation;
  };
  // M3.4.4/26 means the fourth Thursday of March plus 26 hours, which is Friday 02:00. In 2026
  // that is 26 March plus 26 hours, or 00:00 UTC on the 27th. A plain "fourth Friday" would be
  // wrong in years when the Friday before the last Sunday is the 29th.
  const Case cases[] = {
      {"EST5EDT,M3.2.0,M11.1.0", utc(2038, 7, 2, 16, 0), -4h, "EDT"},
      {"EST5EDT,M3.2.0,M11.1.0", utc(2040, 3, 11, 6, 59, 59), -5h, "EST"},
      {"EST5EDT,M3.2.0,M11.1.0", utc(2040, 3, 11, 7, 0), -4h, "EDT"},
      {":IST-2IDT,M3.4.4/26,M10.5.0", utc(2026, 3, 26, 23, 59, 59), 2h, "IST"},
      {":IST-2IDT,M3.4.4/26,M10.5.0", utc(2026, 3, 27, 0, 0), 3h, "IDT"},
      {":IST-2IDT,M3.4.4/26,M10.5.0", utc(2026, 10, 24, 23, 0), 2h, "IST"},
      {"<+0330>-3:30", utc(2026, 7, 1, 0, 0), 3h + 30min, "+0330"},
      {"Asia/Tokyo", utc(2026, 7, 1, 0, 0), 9h, "JST"},
      {":Asia/Tokyo", utc(2026, 7, 1, 0, 0), 9h, "JST"},
      {"", utc(2026, 7, 1, 0, 0), 0h, "UTC"},
      {"Not/AZone", utc(2026, 7, 1, 0, 0), 0h, "UTC"},
  };
  for (const auto& c : cases) {
    ::setenv("TZ", c.tz, 1);
    const auto t = to_local(local_zone(), c.at);
    EXPECT_EQ(t.utc_offset, c.offset) << c.tz;
    EXPECT_EQ(t.abbreviation, c.abbreviation) << c.tz;
  }
  ::setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  EXPECT_EQ(format_in_zone(local_zone(), utc(2038, 7, 2, 16, 0), "%-I:%M %p"), "12:00 PM");
  // Zones built from a rule must treat gaps and overlaps as zone files do. 02:30 is skipped and
  // read at -5h, giving 07:30 UTC; 01:30 on 4 November happens twice, and the first, at -4h, is
  // 05:30 UTC.
  EXPECT_EQ(to_utc(local_zone(), local(2040, 3, 11, 2, 30)), utc(2040, 3, 11, 7, 30));
  EXPECT_EQ(to_utc(local_zone(), local(2040, 11, 4, 1, 30)), utc(2040, 11, 4, 5, 30));
  // Separate lookups under the same rule must compare equal, although no database name stands
  // behind them.
  EXPECT_EQ(local_zone(), local_zone());
}

// The C library reads the same TZ values and the same zone files: its offsets and
// abbreviations are an outside reference. Every change we find is checked on both sides.
TEST(TzAgainstTheCLibrary, OffsetsAgreeFrom1971To2100) {
  // Covers a half-hour summer shift (Lord Howe), southern summers that span the new year, and
  // changes at negative hours. The last value uses day numbers: J60 never counts 29 February and
  // so is always 1 March, while the plain 300 counts from zero and includes the leap day.
  const char* values[] = {"America/New_York",       "Asia/Jerusalem",
                          "Europe/London",          "Australia/Lord_Howe",
                          "America/Santiago",       "EST5EDT,M3.2.0,M11.1.0",
                          ":IST-2IDT,M3.4.4/26,M10.5.0", "<+0330>-3:30",
                          "AEST-10AEDT,M10.1.0,M4.1.0/3", "<-02>2<-01>,M3.5.0/-1,M10.5.0/0",
                          "AAA0BBB,J60/-1,300/25"};
  for (const char* value : values) {
    test::ScopedTz scoped(value);
    // The zone is resolved once and used for the whole pass, so TZ must keep this value until the
    // last comparison with the C library.
    const ZoneRef z = local_zone();
    int changes = 0;
    int mismatches = 0;
    // Returns our offset at `at` after comparing it with the C library's.
    const auto check = [&](sys_seconds at) {
      const std::time_t t = at.time_since_epoch().count();
      std::tm tm{};
      const auto ours = to_local(z, at);
      // localtime_r comes first because tm is filled only when it succeeds. tm_gmtoff counts
      // seconds east of UTC, the same sign as utc_offset. The counter stands last, so it rises on
      // every mismatch, while only the first five for each value are printed.
      if ((::localtime_r(&t, &tm) == nullptr || ours.utc_offset.count() != tm.tm_gmtoff ||
           ours.abbreviation != tm.tm_zone) &&
          ++mismatches <= 5) {
        ADD_FAILURE() << value << " at " << t << ": ours " << ours.utc_offset.count() << " " << ours.abbreviation
                      << ", C library " << tm.tm_gmtoff << " " << (tm.tm_zone ? tm.tm_zone : "");
      }
      return ours.utc_offset;
    };
    // Summer and winter last months: a sample every three days finds every change.
    sys_seconds previous = utc(1971, 1, 1, 0, 0);
    seconds previous_offset = check(previous);
    // The step isn't a whole number of days, so the samples drift through the hours, minutes and
    // seconds. The first pass checks the starting instant again, which finds the same offset and
    // counts no change.
    for (sys_seconds at = previous; at < utc(2100, 12, 31, 0, 0); at += 73h + 7min + 3s) {
      const seconds offset = check(at);
      if (offset != previous_offset) {
        sys_seconds low = previous;  // the change lies in (low, high]
        sys_seconds high = at;
        // low keeps the old offset and high a different one, so a change always lies between them.
        // The span is at least 2 seconds when halved, which puts mid strictly inside and
        // guarantees an end, after about 18 halvings of 263,223 seconds. high is then the first
        // second after the change.
        while (high - low > 1s) {
          const sys_seconds mid = low + (high - low) / 2;
          (to_local(z, mid).utc_offset == previous_offset ? low : high) = mid;
        }
        check(high - 1s);
        check(high);
        ++changes;
      }
      previous = at;
      previous_offset = offset;
    }
    EXPECT_EQ(mismatches, 0) << value;
    // A comma marks a rule with summer time. Two changes a year over 130 years make about 260, so
    // this bound shows that the walk really crossed changes and didn't pass for want of them.
    if (std::string_view(value).find(',') != std::string_view::npos) {
      EXPECT_GT(changes, 200) << value;
    }
  }
}

TEST_F(LocalZone, LocaltimeLinkThenTimezoneFileThenUtc) {
  const auto link = dir_ / "localtime";
  const auto name_file = dir_ / "timezone";
  // The link and the name file are passed as arguments, so the search order can be tested without
  // touching the machine's own settings.
  std::filesystem::create_symlink("/usr/share/zoneinfo/Australia/Sydney", link);
  EXPECT_EQ(resolve_local_zone(std::nullopt, link, name_file).name(), "Australia/Sydney");

  // create_symlink fails if the path already exists, so the old link has to go first. A relative
  // target serves as well as an absolute one, and posix/ is cut from the name.
  std::filesystem::remove(link);
  std::filesystem::create_symlink("../../usr/share/zoneinfo/posix/Asia/Jerusalem", link);
  EXPECT_EQ(resolve_local_zone(std::nullopt, link, name_file).name(), "Asia/Jerusalem");

  std::filesystem::remove(link);
  EXPECT_EQ(resolve_local_zone(std::nullopt, link, name_file).name(), "UTC");  // nothing at all

  // The temporary stream closes at the end of this statement, so the text is on file before the
  // next line reads it. The line break must not become part of the name.
  std::ofstream(name_file) << "Europe/Paris\n";
  EXPECT_EQ(resolve_local_zone(std::nullopt, link, name_file).name(), "Europe/Paris");

  // A link that leads to no known zone doesn't end the search; the name file is still consulted.
  std::filesystem::create_symlink("/nonexistent/zoneinfo/Nowhere/Else", link);
  EXPECT_EQ(resolve_local_zone(std::nullopt, link, name_file).name(), "Europe/Paris");

  EXPECT_EQ(resolve_local_zone("Asia/Tokyo", link, name_file).name(), "Asia/Tokyo");
}

TEST_F(LocalZone, ConfiguredNameElseTheSystemZone) {
  // With a system zone other than UTC, a refused name that falls back to the system can be told
  // from one that ends up at UTC.
  test::ScopedTz scoped("Asia/Tokyo");
  const std::pair<std::optional<std::string>, const char*> cases[] = {
      {std::nullopt, "Asia/Tokyo"},
      {"", "Asia/Tokyo"},
      {"Not/AZone", "Asia/Tokyo"},
      {" America/New_York", "Asia/Tokyo"},  // nothing is trimmed
      {"america/new_york", "Asia/Tokyo"},   // names are case-sensitive
      {"EST5EDT,M3.2.0,M11.1.0", "Asia/Tokyo"},  // rules only through TZ
      {"America/New_York", "America/New_York"},
      {"US/Eastern", "US/Eastern"},  // link names are zones too
  };
  for (const auto& [configured, expected] : cases) {
    EXPECT_EQ(configured_or_local_zone(configured).name(), expected) << configured.value_or("(unset)");
  }
  // The system's zone is looked up at each call, so a changed TZ is followed at once.
  ::setenv("TZ", "America/Los_Angeles", 1);
  // Los Angeles is at -7h in July; a remembered Tokyo would give 9h.
  EXPECT_EQ(to_local(configured_or_local_zone(std::nullopt), utc(2026, 7, 1, 12, 0)).utc_offset, -7h);
}

// The offset of 12:00 local decides which solar day a date is; on a clock-change day it is
// the offset after the change, which happened in the night.
TEST(TzConvert, OffsetAtLocalNoon) {
  struct Case {
    const char* zone;
    year_month_day date;
    seconds offset;
  };
  // New York starts 8 March at -5h but reaches noon at -4h, and 1 November goes the other way. The
  // day that Kiritimati skipped has no noon, so the offset after the jump is expected, 14h and not
  // -10h.
  const Case cases[] = {
      {"America/New_York", 2026y / March / 7, -5h},
      {"America/New_York", 2026y / March / 8, -4h},
      {"America/New_York", 2026y / November / 1, -5h},
      {"America/New_York", 2040y / July / 4, -4h},
      {"Pacific/Kiritimati", 2026y / January / 1, 14h},
      {"Pacific/Kiritimati", 1994y / December / 31, 14h},  // the day that never was
      {"Etc/GMT+12", 2026y / June / 21, -12h},
      {"Asia/Jerusalem", 2026y / March / 27, 3h},
      {"Australia/Lord_Howe", 2026y / January / 10, 11h},  // half-hour summer time
  };
  for (const auto& c : cases) {
    EXPECT_EQ(offset_at_local_noon(zone(c.zone), c.date), c.offset) << c.zone << " " << static_cast<int>(c.date.year());
  }
}

TEST(TzFormat, PatternsMatchTheCLibrary) {
  const auto t = to_local(zone("America/New_York"), utc(2026, 12, 14, 20, 5, 9));
  // %u and %w agree on a Monday and differ only on Sundays, 7 against 0. %% gives one percent
  // sign, and the unknown %Q is copied as it stands.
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

  // Date fields follow the local day: it is Friday 3 July in New York, day 181 + 3 = 184, though
  // already Saturday in UTC.
  EXPECT_EQ(format_in_zone(zone("America/New_York"), utc(2026, 7, 4, 3, 0), "%Y-%m-%d %H:%M %Z %z %j %a"),
            "2026-07-03 23:00 EDT -0400 184 Fri");
  EXPECT_EQ(format_in_zone(zone("Etc/GMT+12"), utc(2026, 6, 1, 0, 0), "%Y-%m-%d %H:%M %Z %z"),
            "2026-05-31 12:00 -12 -1200");
  const auto morning = to_local(ZoneRef::utc(), utc(2026, 3, 1, 0, 7));
  // Hour 0 is written as 12 AM. A minus drops the padding and an underscore pads with a blank, so
  // March is "3" and then " 3".
  EXPECT_EQ(format_time(morning, "%-d %e|%I %-I %p|%-m/%_m"), "1  1|12 12 AM|3/ 3");
}

TEST(TzParse, TimesOfDay) {
  // Text and pattern must both be used up. With %I, 12 AM is hour 0, 12 PM is hour 12, and 13 is
  // refused. Second 60 is refused too, unlike in parse_rfc3339. Midnight is a present value of 0s,
  // distinct from the empty result of a failed parse.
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
  // The fields must form a real date: 29 February passes in 2024 and fails in 2026. Day 059 is 31
  // + 28, so 28 February, and day 366 needs a leap year. A weekday in the text is checked against
  // the date, and 12 February 2026 is a Thursday.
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
  // No zone is involved, so a time that New York skips is still returned; gaps matter only once
  // to_utc is called. A pattern without a time gives midnight.
  EXPECT_EQ(parse_local_date_time("2026-03-08 02:30", "%Y-%m-%d %H:%M"), local(2026, 3, 8, 2, 30));
  EXPECT_EQ(parse_local_date_time("2026-03-08", "%F"), local(2026, 3, 8, 0, 0));
  EXPECT_EQ(parse_local_date_time("2026-03-08 25:00", "%F %R"), std::nullopt);
}

TEST(TzParse, Rfc3339) {
  // The offset is subtracted, so -08:00 adds 8 hours. Second 60 gives the same count as second 59.
  // Fractions are cut from the seconds field, also before 1970: 11:40:27.87 UTC in 1937 counts as
  // 11:40:27, the earlier second.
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
      // ASSERT leaves the test here, before the next line would dereference an empty result.
      ASSERT_TRUE(parsed) << text;
      EXPECT_EQ(parsed->time_since_epoch().count(), *epoch) << text;
    } else {
      EXPECT_FALSE(parsed) << text;
    }
  }
}

}  // namespace
}  // namespace kavlon::tz
