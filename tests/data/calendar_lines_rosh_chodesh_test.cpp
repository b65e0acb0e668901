#include "data/calendar_lines_rosh_chodesh.h"

#include <gtest/gtest.h>

#include <ctime>

#include "hebrew_test_tables.h"
#include "support/scoped_env.h"

namespace kavlon::data {
namespace {

using namespace std::chrono;
using hebcal::HebrewDate;
using hebcal::Month;

HebrewDate hebrew(sys_days day) {
  auto h = hebrew_date_for_local_date(day);
  EXPECT_TRUE(h.ok());
  return h.ok() ? *h : HebrewDate{};
}

// The wall-clock time of an instant as the C library reads the system zone (TZ), an outside
// reading of the same zone files.
local_time<milliseconds> c_library_local_time(sys_time<milliseconds> utc) {
  const std::time_t t = floor<seconds>(utc).time_since_epoch().count();
  std::tm tm{};
  EXPECT_NE(::localtime_r(&t, &tm), nullptr);
  return local_time<milliseconds>{utc.time_since_epoch() + seconds{tm.tm_gmtoff}};
}

tz::ZoneRef zone(const char* name) {
  auto z = tz::find_zone(name);
  EXPECT_TRUE(z.has_value()) << name;
  return z.value_or(tz::ZoneRef::utc());
}

// For every month of 5700-5899 the reference gives where the next month's Rosh Chodesh falls;
// the lines must appear from 7 days before its first day through that day, and only then. On a
// one-day Rosh Chodesh the day itself already belongs to the new month, which looks ahead to
// the month after, so nothing is shown that day.
TEST(RoshChodeshLine, EveryMonthFrom5700MatchesTheReference) {
  const auto& months = testing::reference_months();
  int mismatches = 0;
  for (std::size_t i = 0; i + 1 < months.size(); ++i) {
    const auto& m = months[i];
    const auto& next = months[i + 1];
    if (m.year < 5700 || m.year >= 5900) continue;
    const sys_days first_rc = m.length == 30 ? next.first_day - days(1) : next.first_day;
    const std::string month = testing::announced_month_name(next.month);
    std::string expected = "ר\"ח " + month + " ביום " + testing::weekday_name(weekday(first_rc));
    if (m.length == 30) expected += " וביום " + testing::weekday_name(weekday(next.first_day));
    for (int ahead = 9; ahead >= -1; --ahead) {
      const sys_days today = first_rc - days(ahead);
      const bool shown = m.month != "Elul" && ahead <= 7 && (ahead >= 1 || (ahead == 0 && m.length == 30));
      const auto line = compute_rosh_chodesh_line(hebrew(today), today);
      if (line != (shown ? expected : "") && ++mismatches <= 10) {
        ADD_FAILURE() << testing::format_day(today) << ": expected '" << (shown ? expected : "") << "', got '"
                      << line << "'";
      }
      const bool blessed = shown && ahead >= 1 && weekday(today) == Saturday;
      const auto mevarchim = compute_mevarchim_line(hebrew(today), today);
      if (mevarchim != (blessed ? "מברכין החודש " + month : "") && ++mismatches <= 10) {
        ADD_FAILURE() << testing::format_day(today) << ": Mevarchim '" << mevarchim << "'";
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(RoshChodeshLine, LeapYearAdarsAndTheSecondDay) {
  // 5787 is a leap year; 30 Shevat and 1 Adar I are Sunday 7 and Monday 8 February 2027.
  const sys_days sunday = sys_days(2027y / February / 7);
  EXPECT_EQ(compute_rosh_chodesh_line(hebrew(sunday), sunday), "ר\"ח אדר ביום ראשון וביום שני");
  EXPECT_EQ(compute_rosh_chodesh_line(hebrew(sunday + days(1)), sunday + days(1)), "");
  EXPECT_EQ(compute_mevarchim_line(hebrew(sunday - days(1)), sunday - days(1)), "מברכין החודש אדר");
  // 30 Adar I and 1 Adar II 5787 are Tuesday 9 and Wednesday 10 March 2027.
  const sys_days shabbat = sys_days(2027y / March / 6);
  EXPECT_EQ(compute_mevarchim_line(hebrew(shabbat), shabbat), "מברכין החודש אדר ב׳");
  EXPECT_EQ(compute_rosh_chodesh_line(hebrew(shabbat), shabbat), "ר\"ח אדר ב׳ ביום שלישי וביום רביעי");
}

// The reference's molad instants, shown on the wall clock of three zones (the expected local
// time from the C library's reading of the zone), for every month of 5700-5900.
TEST(MoladText, EveryMonthFrom5700MatchesTheReferenceInThreeZones) {
  std::map<std::pair<std::uint64_t, std::string>, std::pair<long long, int>> molad;  // -> (utc ms, parts)
  for (const auto& row : testing::read_table("molad.csv")) {
    molad[{std::stoull(row[0]), row[1]}] = {std::stoll(row[6]), std::stoi(row[5])};
  }
  ASSERT_GT(molad.size(), 2400u);

  const auto& months = testing::reference_months();
  int mismatches = 0;
  for (const char* zone_name : {"America/New_York", "Asia/Jerusalem", "Pacific/Kiritimati"}) {
    const tz::ZoneRef board_zone = zone(zone_name);
    test::ScopedTz system_zone(zone_name);
    for (std::size_t i = 0; i + 1 < months.size(); ++i) {
      const auto& m = months[i];
      const auto& next = months[i + 1];
      const auto found = molad.find({next.year, next.month});
      if (found == molad.end()) continue;
      const sys_days first_rc = m.length == 30 ? next.first_day - days(1) : next.first_day;

      const auto utc = sys_time<milliseconds>(milliseconds(found->second.first));
      const auto local = c_library_local_time(utc);
      const auto local_day = floor<days>(local);
      const auto hms = hh_mm_ss(floor<minutes>(local - local_day));
      const int hour = static_cast<int>(hms.hours().count());
      char hhmm[8];
      std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", hour, static_cast<int>(hms.minutes().count()));
      const std::string expected = "מולד חודש " + testing::announced_month_name(next.month) +
                                   (hour >= 18 || hour < 6 ? " ליל " : " יום ") +
                                   testing::weekday_name(weekday(sys_days(local_day.time_since_epoch()))) + " " +
                                   hhmm + " " + std::to_string(found->second.second) + "-חל׳";
      for (int ahead : {8, 7, 0, -1}) {
        const sys_days today = first_rc - days(ahead);
        const auto text = compute_molad_text(hebrew(today), today, board_zone);
        const bool shown = (ahead >= 1 && ahead <= 7) || (ahead == 0 && m.length == 30);
        if (text != (shown ? expected : "") && ++mismatches <= 10) {
          ADD_FAILURE() << zone_name << " " << testing::format_day(today) << ": expected '" << (shown ? expected : "")
                        << "', got '" << text << "'";
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(MoladText, AdarOf5786OnANewYorkBoard) {
  // The molad of Adar 5786 is Tuesday 03:50 and 12 parts in Jerusalem mean time, 01:29 UTC.
  const sys_days today = sys_days(2026y / February / 15);  // 28 Shevat
  EXPECT_EQ(compute_molad_text(hebrew(today), today, zone("America/New_York")),
            "מולד חודש אדר ליל שני 20:29 12-חל׳");
  EXPECT_EQ(compute_molad_text(hebrew(today), today, zone("Etc/UTC")), "מולד חודש אדר ליל שלישי 01:29 12-חל׳");
}

TEST(MoladText, PartOfDayAndWeekdayFollowTheLocalClock) {
  const local_days monday{2026y / February / 16};
  struct Case {
    local_time<milliseconds> at;
    const char* text;
  };
  const Case cases[] = {
      {monday + 18h, "מולד חודש כסלו ליל שני 18:00 7-חל׳"},
      {monday + 6h, "מולד חודש כסלו יום שני 06:00 7-חל׳"},
      {monday + 5h + 59min + 59s + 999ms, "מולד חודש כסלו ליל שני 05:59 7-חל׳"},
      {monday + 17h + 59min, "מולד חודש כסלו יום שני 17:59 7-חל׳"},
      {monday + 23h + 30min, "מולד חודש כסלו ליל שני 23:30 7-חל׳"},
      {monday + 0min, "מולד חודש כסלו ליל שני 00:00 7-חל׳"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_molad_text("כסלו", c.at, 7), c.text);
}

TEST(MoladText, ElulAnnouncesTishreiWhileTheOtherLinesStayEmpty) {
  // 29 Elul 5786 is Friday 11 September 2026; Rosh Hashana 5787 is the next day.
  const sys_days today = sys_days(2026y / September / 5);  // Saturday, 23 Elul
  EXPECT_EQ(compute_rosh_chodesh_line(hebrew(today), today), "");
  EXPECT_EQ(compute_mevarchim_line(hebrew(today), today), "");
  EXPECT_EQ(compute_molad_text(hebrew(today), today, zone("Asia/Jerusalem")).rfind("מולד חודש תשרי ", 0), 0u);
}

TEST(RoshChodeshDays, NothingBeforeTheFirstYearWithARecord) {
  EXPECT_FALSE(compute_rosh_chodesh_days({3763, Month::Kislev, 25}, sys_days{}).has_value());
  EXPECT_EQ(compute_rosh_chodesh_line({3763, Month::Kislev, 25}, sys_days{}), "");
}

}  // namespace
}  // namespace kavlon::data
