#include "data/calendar_lines_pirkei_avot.h"

#include <gtest/gtest.h>

#include "hebrew_test_tables.h"

namespace kavlon::data {
namespace {

using namespace std::chrono;
using config::DisplayLanguage;
using hebcal::Location;

TEST(PirkeiAvotChapters, TheLastShabbatotShareTheSixChapters) {
  // count -> chapters of each Shabbat from the first that differs from one chapter a week.
  struct Case {
    int count;
    std::vector<ChapterRange> tail;
  };
  const Case cases[] = {
      {24, {{5, 5}, {6, 6}}},
      {19, {{1, 6}}},
      {20, {{1, 3}, {4, 6}}},
      {21, {{1, 2}, {3, 4}, {5, 6}}},
      {22, {{1, 1}, {2, 2}, {3, 4}, {5, 6}}},
      {23, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 6}}},
  };
  for (const auto& c : cases) {
    const int start = c.count - static_cast<int>(c.tail.size());
    for (std::size_t j = 0; j < c.tail.size(); ++j) {
      EXPECT_EQ(pirkei_avot_chapters(start + static_cast<int>(j), c.count), c.tail[j]) << c.count << " " << j;
    }
    for (int i = 0; i < start; ++i) EXPECT_EQ(pirkei_avot_chapters(i, c.count), (ChapterRange{i % 6 + 1, i % 6 + 1}));
  }
}

TEST(PirkeiAvotLine, TextsInBothLanguages) {
  const auto en = DisplayLanguage::english;
  const auto he = DisplayLanguage::hebrew;
  EXPECT_EQ(format_pirkei_avot_line({3, 3}, en), "Pirkei Avot: Chapter 3");
  EXPECT_EQ(format_pirkei_avot_line({3, 3}, he), "פרקי אבות: פרק ג׳");
  EXPECT_EQ(format_pirkei_avot_line({5, 6}, en), "Pirkei Avot: Chapters 5 and 6");
  EXPECT_EQ(format_pirkei_avot_line({5, 6}, he), "פרקי אבות: פרקים ה׳ וו׳");
  EXPECT_EQ(format_pirkei_avot_line({1, 3}, he), "פרקי אבות: פרקים א׳, ב׳, ג׳");
  EXPECT_EQ(format_pirkei_avot_line({1, 6}, en), "Pirkei Avot: Chapters 1, 2, 3, 4, 5, 6");
}

struct Case {
  year_month_day today;
  Location location;
  const char* line;  // English
};

// 5783: Pesach ran 6-13 April 2023 (Israel) / 6-14 April (diaspora); the first Shabbat after it
// is 15 April. Shavuot fell on Friday 26 May, so Saturday 27 May is its second day in the
// diaspora only. Rosh Hashana 5784 was Saturday 16 September, so the last Shabbat is 9
// September: 22 Shabbatot in Israel (22 mod 6 = 4) and 21 in the diaspora (21 mod 6 = 3).
TEST(PirkeiAvotLine, Year5783WithShavuotOnShabbatInTheDiaspora) {
  const Case cases[] = {
      {2023y / April / 1, Location::Israel, ""},  // Shabbat HaGadol
      {2023y / April / 8, Location::Diaspora, ""},  // Shabbat of Pesach, before the cycle starts
      {2023y / April / 10, Location::Diaspora, "Pirkei Avot: Chapter 1"},  // still Pesach
      {2023y / April / 15, Location::Israel, "Pirkei Avot: Chapter 1"},
      {2023y / April / 22, Location::Diaspora, "Pirkei Avot: Chapter 2"},
      {2023y / May / 20, Location::Israel, "Pirkei Avot: Chapter 6"},
      {2023y / May / 27, Location::Israel, "Pirkei Avot: Chapter 1"},
      {2023y / May / 27, Location::Diaspora, ""},
      {2023y / June / 3, Location::Israel, "Pirkei Avot: Chapter 2"},
      {2023y / June / 3, Location::Diaspora, "Pirkei Avot: Chapter 1"},
      {2023y / August / 12, Location::Israel, "Pirkei Avot: Chapter 6"},
      {2023y / August / 19, Location::Israel, "Pirkei Avot: Chapter 1"},
      {2023y / August / 26, Location::Israel, "Pirkei Avot: Chapter 2"},
      {2023y / September / 2, Location::Israel, "Pirkei Avot: Chapters 3 and 4"},
      {2023y / September / 9, Location::Israel, "Pirkei Avot: Chapters 5 and 6"},
      {2023y / August / 19, Location::Diaspora, "Pirkei Avot: Chapter 6"},
      {2023y / August / 26, Location::Diaspora, "Pirkei Avot: Chapters 1 and 2"},
      {2023y / September / 2, Location::Diaspora, "Pirkei Avot: Chapters 3 and 4"},
      {2023y / September / 4, Location::Diaspora, "Pirkei Avot: Chapters 5 and 6"},  // a Monday
      {2023y / September / 16, Location::Diaspora, ""},  // Rosh Hashana
      {2023y / December / 16, Location::Israel, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compute_pirkei_avot_line(sys_days(c.today), c.location, DisplayLanguage::english), c.line)
        << testing::format_day(sys_days(c.today)) << (c.location == Location::Israel ? " israel" : " diaspora");
  }
}

// 5785: the first Shabbat after Pesach is 26 April 2025, Shavuot was on Monday 2 June and Rosh
// Hashana 5786 on Tuesday 23 September: 22 Shabbatot in both places, the last four reading 1,
// 2, 3-4 and 5-6.
TEST(PirkeiAvotLine, Year5785EndsWithFourSharedShabbatot) {
  for (Location location : {Location::Israel, Location::Diaspora}) {
    const Case cases[] = {
        {2025y / April / 19, location, ""},
        {2025y / April / 26, location, "Pirkei Avot: Chapter 1"},
        {2025y / August / 23, location, "Pirkei Avot: Chapter 6"},
        {2025y / August / 30, location, "Pirkei Avot: Chapter 1"},
        {2025y / September / 6, location, "Pirkei Avot: Chapter 2"},
        {2025y / September / 13, location, "Pirkei Avot: Chapters 3 and 4"},
        {2025y / September / 20, location, "Pirkei Avot: Chapters 5 and 6"},
        {2025y / September / 21, location, ""},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(compute_pirkei_avot_line(sys_days(c.today), c.location, DisplayLanguage::english), c.line)
          << testing::format_day(sys_days(c.today));
    }
  }
  EXPECT_EQ(compute_pirkei_avot_line(sys_days(2025y / September / 13), Location::Israel, DisplayLanguage::hebrew),
            "פרקי אבות: פרקים ג׳ וד׳");
}

}  // namespace
}  // namespace kavlon::data
