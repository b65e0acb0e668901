/*
 * Checks the board that SampleProvider builds from an instant and a ticker text. The first test
 * compares one board, at noon UTC, field by field with literal values. The second moves the
 * instant through a morning, an evening and a time just past midnight in another zone, and watches
 * the clock, the highlighted row and the dates. Both set the zone through ScopedTz before they
 * build the provider, and the expected local times hold only under that zone.
 */
#include "data/sample_provider.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "data/provider_test_support.h"
#include "support/scoped_env.h"

namespace kavlon::data {
namespace {

using namespace std::chrono;

using test::ScopedTz;

using test_support::highlighted;
using test_support::utc;

TEST(SampleProvider, FixedBoard) {
  ScopedTz tz("UTC");
  SampleProvider provider;
  const DisplayData d = provider.get(utc(2026y / February / 2, 12h), "ticker text");

  EXPECT_EQ(d.clock, "12:00:00 pm");
  EXPECT_EQ(d.weekday_en, "Monday");
  EXPECT_EQ(d.weekday_he, "שני");
  EXPECT_EQ(d.gregorian_date, "February 2, 2026");
  EXPECT_EQ(d.effective_date, 2026y / February / 2);

  const std::pair<const char*, const char*> zmanim[] = {
      {"5:36", "עלות השחר"},  {"6:13", "הנחת תפילין"},          {"7:05", "זריחת החמה"},
      {"9:35", "סזק\"ש אדמו\"ר הזקן"}, {"12:10", "חצות היום"}, {"12:35", "מנחה גדולה"},
      {"3:11", "מנחה קטנה"},  {"4:15", "פלג המנחה"},            {"5:14", "שקיעת החמה"},
      {"5:44", "צאת הכוכבים"},
  };
  // Stops the test on a wrong count, since the loop below indexes ten rows and would read past the
  // end of a shorter list.
  ASSERT_EQ(d.zmanim.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(d.zmanim[i].time, zmanim[i].first);
    EXPECT_EQ(d.zmanim[i].label, zmanim[i].second);
  }
  ASSERT_NE(find_row(d.zmanim, RowKind::sof_zman_shema), nullptr);
  // `at` is the span since local midnight, so the row shown as 9:35 holds 9h + 35min.
  EXPECT_EQ(find_row(d.zmanim, RowKind::sof_zman_shema)->at, 9h + 35min);

  const std::pair<const char*, const char*> services[] = {
      {"6:30 am", "שחרית"},    {"7:00 am", "שחרית"},    {"7:45 am", "שחרית"},    {"5:00 pm", "מנחה חול"},
      {"5:50 pm", "מעריב חול"}, {"7:45 pm", "מעריב חול"}, {"9:30 pm", "מעריב חול"},
  };
  ASSERT_EQ(d.services.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(d.services[i].time, services[i].first);
    EXPECT_EQ(d.services[i].label, services[i].second);
  }
  ASSERT_EQ(d.classes.size(), 4u);
  EXPECT_EQ(d.classes[0].time, "6:15 am");
  EXPECT_EQ(d.classes[0].label, "חסידות");
  EXPECT_EQ(d.classes[1].time, "7:05 am");
  EXPECT_EQ(d.classes[2].time, "7:00 pm");
  EXPECT_EQ(d.classes[3].time, "8:00 pm");
  EXPECT_EQ(d.classes[3].label, "שיעור");

  EXPECT_FALSE(d.sof_zman_shema_countdown);
  EXPECT_EQ(d.mevarchim_line, "");
  EXPECT_EQ(d.shabbat_ends_line, "");
  EXPECT_EQ(d.candle_lighting_line, "");
  EXPECT_EQ(d.pirkei_avot_line, "");
  EXPECT_EQ(d.rosh_chodesh_line, "ר\"ח ביום ג׳ וביום ד׳");
  EXPECT_EQ(d.parsha, "יתרו");
  EXPECT_EQ(d.hebrew_date, "ט״ו שבט תשפ״ו");
  EXPECT_EQ(d.holiday, "ראש השנה לאילנות");
  EXPECT_EQ(d.hayom_yom_he_title, "היום יום");
  EXPECT_EQ(d.hayom_yom_he, "…");
  EXPECT_EQ(d.hayom_yom_en_title, "HAYOM YOM");
  // The size is in bytes, not letters: the closing ellipsis alone takes three in UTF-8.
  EXPECT_EQ(d.hayom_yom_en.size(), 140u);
  EXPECT_TRUE(d.hayom_yom_en.ends_with("…"));
  EXPECT_EQ(d.status_line, "משיב הרוח • ותן טל ומטר • א\"א תחנון");
  EXPECT_EQ(d.tehillim, "77-78");
  EXPECT_EQ(d.shiurei_limud.size(), 312u);
  EXPECT_EQ(d.jewish_history, "");
  EXPECT_EQ(d.jewish_history_html, "");
  EXPECT_EQ(d.daily_thought, "");
  EXPECT_EQ(d.laws_and_customs, "");
  ASSERT_EQ(d.mispalelim.size(), 2u);
  EXPECT_TRUE(d.mispalelim[0].starts_with("יאצ\"ט מ' "));
  EXPECT_TRUE(d.mispalelim[0].ends_with("ע\"ה\nכ\"ו שבט\n•"));
  EXPECT_EQ(d.mispalelim[1], "");
  EXPECT_EQ(d.ticker, "ticker text");
  EXPECT_FALSE(d.show_jewish_history_panel);
  EXPECT_FALSE(d.show_daily_thought_panel);
  EXPECT_FALSE(d.show_laws_and_customs_panel);
}

TEST(SampleProvider, TimeDependentFieldsFollowTheLocalZone) {
  ScopedTz tz("Asia/Tokyo");  // UTC+9, no summer time
  SampleProvider provider;
  struct Case {
    // Time of day in Tokyo; the loop takes off nine hours to get the UTC instant.
    nanoseconds local;
    const char* clock;
    // Index of the row expected to be lit, or -1 for none.
    int zman;
  };
  const Case cases[] = {
      {9h + 35min, "9:35:00 am", 3},
      {9h + 35min + 1ns, "9:35:00 am", 4},
      {9h + 35min + 1s, "9:35:01 am", 4},
      {17h + 44min + 1s, "5:44:01 pm", -1},
      {30min + 5s, "12:30:05 am", 0},
  };
  for (const auto& c : cases) {
    const auto d = provider.get(utc(2026y / February / 2, c.local - 9h), "");
    EXPECT_EQ(d.clock, c.clock);
    // A row stays lit through its exact time: at 9:35:00 sharp it is still row 3 (9:35), and one
    // nanosecond later row 4 (12:10), though the clock shows the same second. At 5:44:01 pm the
    // last row (5:44) has passed, so none is lit.
    EXPECT_EQ(highlighted(d.zmanim), c.zman) << c.clock;
    EXPECT_EQ(d.gregorian_date, "February 2, 2026");
    EXPECT_EQ(d.effective_date, 2026y / February / 2) << c.clock;  // 12:30 am is still the 1st in UTC
  }
  // The same instant and ticker must give equal boards from separate calls.
  EXPECT_EQ(provider.get(utc(2026y / February / 2, 5h), ""), provider.get(utc(2026y / February / 2, 5h), ""));
  EXPECT_EQ(provider.get(utc(2026y / February / 2, 5h), "").ticker, "");
}

}  // namespace
}  // namespace kavlon::data
