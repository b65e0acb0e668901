// The Hebrew calendar lines as the board receives them from ConfigProvider::get, for a board
// in Israel (Jerusalem) and one in the diaspora (New York) on sampled days of 5786.
#include <gtest/gtest.h>

#include "data/config_provider.h"
#include "hebrew_test_tables.h"

namespace kavlon::data {
namespace {

using namespace std::chrono;

constexpr bool kIsrael = true;
constexpr bool kDiaspora = false;

config::AppConfig board(bool israel, const char* zone = nullptr) {
  config::AppConfig c;
  c.timezone = zone ? zone : (israel ? "Asia/Jerusalem" : "America/New_York");
  c.location.israel = israel;
  if (israel) {
    c.location.latitude = 31.778;
    c.location.longitude = 35.235;
  }
  c.content.bottom_status_he = "";
  c.content.tehillim_he = "never shown";
  c.overrides.enabled = false;
  c.datasets.hayom_yom_enabled = false;
  c.datasets.day_raw_enabled = false;
  return c;
}

// The board's wall clock: `local` in the board's zone, given as its UTC offset that day.
DisplayData at(bool israel, year_month_day day, hours local, hours utc_offset, const char* zone = nullptr) {
  ConfigProvider provider(board(israel, zone), std::nullopt);
  return provider.get(UtcInstant(sys_days(day)) + local - utc_offset, "");
}

struct Lines {
  std::string hebrew_date, parsha, rosh_chodesh, mevarchim, holiday, pirkei_avot, tehillim, status;
};

void expect_lines(const DisplayData& d, const Lines& want, const std::string& where) {
  EXPECT_EQ(d.hebrew_date, want.hebrew_date) << where;
  EXPECT_EQ(d.parsha, want.parsha) << where;
  EXPECT_EQ(d.rosh_chodesh_line, want.rosh_chodesh) << where;
  EXPECT_EQ(d.mevarchim_line, want.mevarchim) << where;
  EXPECT_EQ(d.holiday, want.holiday) << where;
  EXPECT_EQ(d.pirkei_avot_line, want.pirkei_avot) << where;
  EXPECT_EQ(d.tehillim, want.tehillim) << where;
  EXPECT_EQ(d.status_line, want.status) << where;
}

TEST(ConfigProviderCalendar, TheWeekBeforeRoshChodeshAdar) {
  // Saturday 14 February 2026 is 27 Shevat, Shabbat Shekalim (Mishpatim); 30 Shevat and 1 Adar
  // are Tuesday 17 and Wednesday 18 February. The molad of Adar is 01:29 UTC on Tuesday.
  const std::string rc = "ר\"ח אדר ביום שלישי וביום רביעי";
  const std::string rain = "משיב הרוח • ותן טל ומטר";
  expect_lines(at(kDiaspora, 2026y / February / 14, 10h, -5h),
               {"כ״ז שבט תשפ״ו", "משפטים שקלים", rc, "מברכין החודש אדר", "", "", "120-134",
                rain + " • א\"א תחנון • מולד חודש אדר ליל שני 20:29 12-חל׳"},
               "diaspora Saturday");
  expect_lines(at(kIsrael, 2026y / February / 14, 10h, 2h),
               {"כ״ז שבט תשפ״ו", "משפטים שקלים", rc, "מברכין החודש אדר", "", "", "120-134",
                rain + " • א\"א תחנון • מולד חודש אדר ליל שלישי 03:29 12-חל׳"},
               "israel Saturday");
  // Sunday 15 February, just after midnight and just before the next: the same Hebrew day.
  for (hours local : {0h, 23h}) {
    expect_lines(at(kDiaspora, 2026y / February / 15, local, -5h),
                 {"כ״ח שבט תשפ״ו", "תרומה", rc, "", "", "", "135-139", rain + " • מולד חודש אדר ליל שני 20:29 12-חל׳"},
                 "diaspora Sunday");
  }
  // Tuesday 17 February, the first day: the lines still show; Wednesday they give way to the
  // next festival day, Taanit Esther on 13 Adar.
  EXPECT_EQ(at(kIsrael, 2026y / February / 17, 9h, 2h).rosh_chodesh_line, rc);
  const auto wednesday = at(kIsrael, 2026y / February / 18, 9h, 2h);
  EXPECT_EQ(wednesday.rosh_chodesh_line, "תענית אסתר - י״ג אדר");
  EXPECT_EQ(wednesday.status_line, rain + " • א\"א תחנון");
}

TEST(ConfigProviderCalendar, TreeNewYearAndChanukah) {
  const auto tu_bishvat = at(kIsrael, 2026y / February / 2, 12h, 2h);
  EXPECT_EQ(tu_bishvat.hebrew_date, "ט״ו שבט תשפ״ו");
  EXPECT_EQ(tu_bishvat.holiday, "ראש השנה לאילנות");
  EXPECT_EQ(at(kIsrael, 2026y / February / 3, 12h, 2h).holiday, "");

  // Monday 15 December 2025, 25 Kislev: Rosh Chodesh Tevet is Saturday 20 and Sunday 21.
  for (bool israel : {kIsrael, kDiaspora}) {
    const auto d = at(israel, 2025y / December / 15, 12h, israel ? 2h : -5h);
    EXPECT_EQ(d.hebrew_date, "כ״ה כסלו תשפ״ו");
    EXPECT_EQ(d.rosh_chodesh_line, "ר\"ח טבת ביום שבת וביום ראשון");
    EXPECT_EQ(d.tehillim, "119:1-96");
    EXPECT_EQ(d.status_line.rfind("משיב הרוח • ותן טל ומטר • א\"א תחנון • מולד חודש טבת ", 0), 0u) << d.status_line;
  }
  // Early in Kislev no Rosh Chodesh is near: Chanukah is announced.
  EXPECT_EQ(at(kDiaspora, 2025y / November / 25, 12h, -5h).rosh_chodesh_line, "חנוכה - כ״ה כסלו");
}

TEST(ConfigProviderCalendar, AfterShavuotIsraelAndTheDiasporaDiffer) {
  // Wednesday 27 May 2026, 11 Sivan. Shavuot was Friday 22 May, and Saturday 23 May its second
  // day in the diaspora only: Israel is a portion and a Pirkei Avot chapter ahead.
  const auto israel = at(kIsrael, 2026y / May / 27, 12h, 3h);
  const auto diaspora = at(kDiaspora, 2026y / May / 27, 12h, -4h);
  for (const auto* d : {&israel, &diaspora}) {
    EXPECT_EQ(d->hebrew_date, "י״א סיון תשפ״ו");
    EXPECT_EQ(d->rosh_chodesh_line, "י\"ז בתמוז - י״ז תמוז");
    EXPECT_EQ(d->status_line, "מוריד הטל • ותן ברכה");
    EXPECT_EQ(d->tehillim, "60-65");
  }
  EXPECT_EQ(israel.parsha, "בהעלותך");
  EXPECT_EQ(diaspora.parsha, "נשא");
  EXPECT_EQ(israel.pirkei_avot_line, "פרקי אבות: פרק ב׳");
  EXPECT_EQ(diaspora.pirkei_avot_line, "פרקי אבות: פרק א׳");

  auto english = board(kIsrael);
  english.ui.language = config::DisplayLanguage::english;
  ConfigProvider provider(english, std::nullopt);
  EXPECT_EQ(provider.get(UtcInstant(sys_days(2026y / May / 27)) + 9h, "").pirkei_avot_line, "Pirkei Avot: Chapter 2");
}

TEST(ConfigProviderCalendar, ZonesAtTheDateLineKeepTheirLocalDate) {
  // UTC+14 and UTC-12: the local civil date itself carries the Hebrew date, at any hour.
  for (hours local : {0h, 12h, 23h}) {
    EXPECT_EQ(at(kDiaspora, 2026y / February / 15, local, 14h, "Pacific/Kiritimati").hebrew_date, "כ״ח שבט תשפ״ו");
    EXPECT_EQ(at(kDiaspora, 2026y / February / 15, local, -12h, "Etc/GMT+12").hebrew_date, "כ״ח שבט תשפ״ו");
  }
}

TEST(ConfigProviderCalendar, LeapYearDateLineAndAnnouncements) {
  // 5787 is a leap year: Sunday 7 February 2027 is 30 Shevat, the first day of Rosh Chodesh
  // Adar I; Tuesday 9 March is 30 Adar I.
  const auto shevat = at(kDiaspora, 2027y / February / 7, 12h, -5h);
  EXPECT_EQ(shevat.hebrew_date, "ל׳ שבט תשפ״ז");
  EXPECT_EQ(shevat.rosh_chodesh_line, "ר\"ח אדר ביום ראשון וביום שני");
  EXPECT_EQ(shevat.tehillim, "145-150");
  const auto adar = at(kDiaspora, 2027y / March / 9, 12h, -5h);
  EXPECT_EQ(adar.hebrew_date, "ל׳ אדר א׳ תשפ״ז");
  EXPECT_EQ(adar.rosh_chodesh_line, "ר\"ח אדר ב׳ ביום שלישי וביום רביעי");
  EXPECT_EQ(at(kDiaspora, 2027y / March / 10, 12h, -5h).hebrew_date, "א׳ אדר ב׳ תשפ״ז");
}

// Every day of 2026 at local noon on both boards: the date line and the coming Shabbat's
// reading against the reference tables.
TEST(ConfigProviderCalendar, EveryDayOf2026MatchesTheReference) {
  std::map<sys_days, std::string> date_lines;
  for (const auto& m : testing::reference_months()) {
    if (m.year < 5786 || m.year > 5787) continue;
    for (int d = 1; d <= m.length; ++d) {
      date_lines[m.first_day + days(d - 1)] = testing::reference_numbers().at(d) + " " +
                                               testing::month_names().at(m.month) + " " +
                                               testing::reference_numbers().at(static_cast<int>(m.year % 1000));
    }
  }
  std::map<sys_days, std::string> readings[2];  // [israel]
  for (const auto& row : testing::read_table("portions.csv")) {
    for (int israel : {0, 1}) {
      const auto& id = row[israel ? 2 : 1];
      if (id != "-") readings[israel][testing::parse_day(row[0])] = testing::reading_names().at(id);
    }
  }
  for (const auto& row : testing::read_table("days.csv")) {
    if (row[1] != "Shekalim" && row[1] != "Zachor" && row[1] != "Parah" && row[1] != "HaChodesh") continue;
    for (int israel : {0, 1}) {
      if (row[2] != "both" && row[2] != (israel ? "israel" : "diaspora")) continue;
      auto& line = readings[israel][testing::parse_day(row[0])];
      line += (line.empty() ? "" : " ") + testing::reading_names().at(row[1]);
    }
  }

  for (bool israel : {kIsrael, kDiaspora}) {
    ConfigProvider provider(board(israel), std::nullopt);
    int mismatches = 0;
    for (sys_days day = sys_days(2026y / January / 1); day <= sys_days(2026y / December / 31); day += days(1)) {
      // Noon local is 09:00-10:00 UTC in Jerusalem and 16:00-17:00 UTC in New York.
      const auto d = provider.get(UtcInstant(day) + (israel ? 10h : 16h), "");
      const sys_days shabbat = day + (Saturday - weekday(day));
      const auto reading = readings[israel].find(shabbat);
      const std::string parsha = reading == readings[israel].end() ? "" : reading->second;
      if ((d.hebrew_date != date_lines.at(day) || d.parsha != parsha) && ++mismatches <= 10) {
        ADD_FAILURE() << (israel ? "israel " : "diaspora ") << testing::format_day(day) << ": " << d.hebrew_date
                      << " / " << d.parsha << ", expected " << date_lines.at(day) << " / " << parsha;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

}  // namespace
}  // namespace kavlon::data
