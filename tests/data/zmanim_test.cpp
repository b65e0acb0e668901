/*
 * Checks the way from a place and a date to the times on the board. compute_sun_day gives sunrise
 * and sunset as UTC instants, each with its own zone offset, and the rows, the Shabbat lines and
 * the shema countdown are derived from that pair. The tests of those derived values mostly start
 * from a hand-made SunDay, so that exact seconds can be expected. Where computed sun times meet
 * reference instants, a difference of 90 seconds is allowed.
 */
#include "data/zmanim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "base/numbers.h"

namespace kavlon::data {
namespace {

using namespace std::chrono;
using config::DisplayLanguage;

sys_seconds utc(year_month_day d, seconds tod) { return sys_days(d) + tod; }

constexpr auto kDay = 2026y / March / 6;  // a Friday

// Sunrise 06:00:00, sunset 18:00:01 UTC: D = 43201 s.
SunDay sun_43201(seconds rise_offset = 0s, seconds set_offset = 0s) {
  // The offsets change only the local reading; the two instants, and so D, stay the same. The
  // extra second at sunset makes fractions of D fall between whole seconds, which brings the
  // rounding into view.
  return SunDay{{utc(kDay, 6h), rise_offset}, {utc(kDay, 18h + 1s), set_offset}};
}

TEST(SunDayErrors, Texts) {
  struct Case {
    double lat, lon;
    year_month_day date;
    const char* error;  // nullptr: a pair is expected
  };
  // The limits themselves are valid coordinates: 90, 180 and -90, -180 get past the range check
  // and fail only for want of a sunrise, while 90.5 and 180.25 are refused outright. At latitude
  // 69.6492 the sun stays down in December and up in June, and both give the same text.
  const Case cases[] = {
      {90.5, -74.006, kDay, "invalid coordinates (90.5, -74.006)"},
      {40, 180.25, kDay, "invalid coordinates (40, 180.25)"},
      {-91, 0, kDay, "invalid coordinates (-91, 0)"},
      {69.6492, 18.9553, 2026y / December / 21, "sunrise is unavailable for 2026-12-21 at this location"},
      {69.6492, 18.9553, 2026y / June / 21, "sunrise is unavailable for 2026-06-21 at this location"},
      {90, 180, 2026y / March / 1, "sunrise is unavailable for 2026-03-01 at this location"},
      {-90, -180, 2026y / March / 1, "sunrise is unavailable for 2026-03-01 at this location"},
      {40.7128, -74.006, kDay, nullptr},
  };
  const auto zone = tz::ZoneRef::utc();
  for (const auto& c : cases) {
    config::LocationConfig loc;
    loc.latitude = c.lat;
    loc.longitude = c.lon;
    const auto sun = compute_sun_day(loc, c.date, zone);
    if (c.error) {
      ASSERT_FALSE(sun.ok());
      EXPECT_EQ(sun.error(), c.error);
    } else {
      EXPECT_TRUE(sun.ok());
    }
  }
  // NaN compares false with everything, so a check of the form "below -90 or above 90" would let
  // it through. Only the failure is pinned here, not its text.
  config::LocationConfig nan_loc;
  nan_loc.latitude = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(compute_sun_day(nan_loc, kDay, zone).ok());
}

// Zones far from their longitude's solar time, and a clock change: the sun day must be the
// local date's, carrying the offset in force at each instant. Expected instants from the NOAA
// reference (see tests/solar).
TEST(SunDayZones, LocalDateAndOffsets) {
  struct Case {
    const char* zone;
    double lat, lon;
    year_month_day date;
    sys_seconds sunrise;
    seconds rise_offset, set_offset;
  };
  // Kiritimati lies at 157.4 west, yet its clocks run 14 hours ahead: 16:24:22 UTC on June 20 is
  // 06:24:22 on June 21 there. Searching the UTC date instead would find the sunrise of June 22.
  // In the name Etc/GMT+12 the sign is reversed, so it means 12 hours behind UTC.
  const Case cases[] = {
      {"Pacific/Kiritimati", 1.87, -157.4, 2026y / June / 21, utc(2026y / June / 20, 16h + 24min + 22s), 14h, 14h},
      {"Etc/GMT+12", -0.2, -176.5, 2026y / June / 21, utc(2026y / June / 21, 17h + 44min + 35s), -12h, -12h},
      // Clocks went forward at 02:00 that morning.
      {"Asia/Jerusalem", 31.778, 35.235, 2026y / March / 27, utc(2026y / March / 27, 3h + 34min + 11s), 3h, 3h},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    const auto zone = tz::find_zone(c.zone);
    ASSERT_TRUE(zone);
    config::LocationConfig loc;
    loc.latitude = c.lat;
    loc.longitude = c.lon;
    // Set explicitly, so that the expected instants do not depend on the default elevation.
    loc.elevation_meters = 0;
    const auto sun = compute_sun_day(loc, c.date, *zone);
    ASSERT_TRUE(sun.ok()) << sun.error();
    // In seconds. Only sunrise is compared with a reference instant here; sunset is checked
    // through its offset and its local date.
    EXPECT_LE(std::abs((sun->sunrise.utc - c.sunrise).count()), 90);
    EXPECT_EQ(sun->sunrise.offset, c.rise_offset);
    EXPECT_EQ(sun->sunset.offset, c.set_offset);
    EXPECT_EQ(year_month_day(floor<days>(sun->sunrise.local())), c.date);
    EXPECT_EQ(year_month_day(floor<days>(sun->sunset.local())), c.date);
  }
}

struct RowCase {
  const char* he;
  const char* en;
  RowKind kind;
  // Local time of day, counted from midnight.
  seconds at;
};

// The middle rows add a rounded fraction of D to the 6:00:00 sunrise. Shema adds 10800 s and gives
// 9:00:00; chatzos adds 21601 s and gives 12:00:01; the two minchas add 23401 s and 34201 s for
// 12:30:01 and 15:30:01; plag adds 38701 s for 16:45:01.
TEST(ZmanimRows, FixedOrderFractionsAndLabels) {
  // D = 43201: the quarter 10800.25 rounds down, the half 21600.5 rounds up; 13/24, 19/24 and
  // 43/48 of D are 23400.54, 34200.79 and 38700.90.
  const RowCase expected[10] = {
      {"עלות השחר", "Alos Hashachar", RowKind::alos_hashachar, 4h + 30min},
      {"הנחת תפילין", "Tefillin", RowKind::tefillin, 5h + 8min},
      {"זריחת החמה", "Sunrise", RowKind::sunrise, 6h},
      {"סזק\"ש אדמו\"ר הזקן", "Latest Shema (A.Z.)", RowKind::sof_zman_shema, 9h},
      {"חצות היום", "Chatzos", RowKind::chatzos, 12h + 1s},
      {"מנחה גדולה", "Mincha Gedola", RowKind::mincha_gedola, 12h + 30min + 1s},
      {"מנחה קטנה", "Mincha Ketana", RowKind::mincha_ketana, 15h + 30min + 1s},
      {"פלג המנחה", "Plag HaMincha", RowKind::plag_hamincha, 16h + 45min + 1s},
      {"שקיעת החמה", "Sunset", RowKind::sunset, 18h + 1s},
      {"צאת הכוכבים", "Tzeis", RowKind::tzeis, 18h + 30min + 1s},
  };
  // The defaults put alos 90 minutes before sunrise and tzeis 30 minutes after sunset, hence
  // 4:30:00 and 18:30:01 above.
  const config::ZmanimConfig zmanim;
  const auto he = compute_zmanim_rows(sun_43201(), zmanim, DisplayLanguage::hebrew);
  const auto en = compute_zmanim_rows(sun_43201(), zmanim, DisplayLanguage::english);
  ASSERT_EQ(he.size(), 10u);
  ASSERT_EQ(en.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(expected[i].en);
    EXPECT_EQ(he[i].label, expected[i].he);
    EXPECT_EQ(en[i].label, expected[i].en);
    EXPECT_EQ(he[i].kind, expected[i].kind);
    EXPECT_EQ(en[i].kind, expected[i].kind);
    EXPECT_EQ(he[i].at, expected[i].at);
    EXPECT_EQ(he[i].time, format_time_short(expected[i].at));
    // Computing the rows lights none of them; that is left to apply_highlight, which is given the
    // time of day.
    EXPECT_FALSE(he[i].highlight);
  }
  // The short form drops seconds: chatzos is at 12:00:01.
  EXPECT_EQ(he[4].time, "12:00");
  EXPECT_EQ(he[9].time, "6:30");
}

// Plag is a fraction of D added to sunrise, so it takes the sunrise's offset even when the clocks
// have changed by then; sunset and tzeis take the sunset's. One offset for the whole day would put
// one of the groups an hour off.
TEST(ZmanimRows, EachHalfOfTheDayKeepsItsOwnOffset) {
  // Clocks move forward an hour between sunrise (UTC-5) and sunset (UTC-4).
  const auto rows = compute_zmanim_rows(sun_43201(-5h, -4h), config::ZmanimConfig{}, DisplayLanguage::english);
  EXPECT_EQ(rows[2].at, 1h);                   // sunrise 06:00 UTC at -5
  EXPECT_EQ(rows[7].at, 11h + 45min + 1s);     // plag 16:45:01 UTC at -5
  EXPECT_EQ(rows[8].at, 14h + 1s);             // sunset 18:00:01 UTC at -4
  EXPECT_EQ(rows[9].at, 14h + 30min + 1s);
}

TEST(ZmanimRows, ConfiguredOrderIsKeptWhenAlosIsLater) {
  config::ZmanimConfig zmanim;
  // Thirty minutes before the 6:00 sunrise is 5:30, later than tefillin at 5:08, so the first two
  // rows are no longer in order of time.
  zmanim.alos_minutes_before_sunrise = 30;
  auto rows = compute_zmanim_rows(sun_43201(), zmanim, DisplayLanguage::english);
  EXPECT_EQ(rows[0].kind, RowKind::alos_hashachar);
  EXPECT_EQ(rows[1].kind, RowKind::tefillin);
  apply_highlight(rows, 5h);  // before both: Alos first in the list wins
  EXPECT_TRUE(rows[0].highlight);
  EXPECT_FALSE(rows[1].highlight);
  apply_highlight(rows, 5h + 30min + 1s);  // Alos passed; Tefillin (05:08) passed long ago
  EXPECT_FALSE(rows[1].highlight);
  // The lit row is the first in list order that has not passed, here sunrise at 6:00.
  EXPECT_TRUE(rows[2].highlight);
}

// Out-of-range minutes (a configuration validation would refuse) give some time, never an
// arithmetic overflow.
TEST(ZmanimRows, ExtremeMinutesStayWithinTheDay) {
  config::ZmanimConfig zmanim;
  // Turning this many minutes into seconds would overflow a 64-bit integer. The smallest value
  // used below has no positive counterpart, so negating it would overflow too.
  zmanim.alos_minutes_before_sunrise = std::numeric_limits<std::int64_t>::max();
  zmanim.tzeis_minutes_after_sunset = std::numeric_limits<std::int64_t>::min();
  zmanim.candle_lighting_minutes_before_sunset = std::numeric_limits<std::int64_t>::min();
  const SunDay sun = sun_43201();
  for (const auto& row : compute_zmanim_rows(sun, zmanim, DisplayLanguage::english)) {
    // Which time comes out is left open; it must only be a valid time of day.
    EXPECT_GE(row.at, 0ns);
    EXPECT_LT(row.at, 24h);
  }
  EXPECT_FALSE(compute_shabbat_lines(&sun, Friday, zmanim, DisplayLanguage::english).candle_lighting.empty());
}

TEST(ShemaCountdown, WindowAndTruncation) {
  const SunDay sun = sun_43201();
  // Sunrise at 6:00 plus a quarter of D, 10800.25 s rounded to 10800.
  const sys_seconds shema = utc(kDay, 9h);
  config::AlertsConfig alerts;  // enabled, lead 300
  struct Case {
    // Positive while shema is still ahead, negative once it has passed.
    nanoseconds before_shema;
    std::optional<seconds> expected;
  };
  // The lead of 300 s is inclusive. Fractions are cut toward zero: one nanosecond under 300 s
  // gives 299, and half a second past shema still gives 0. The countdown goes only when a full
  // second has passed.
  const Case cases[] = {
      {301s, std::nullopt}, {300s, 300s}, {300s - 1ns, 299s}, {1s, 1s},
      {500ms, 0s},          {0s, 0s},     {-500ms, 0s},       {-1s, std::nullopt},
  };
  for (const auto& c : cases) {
    const UtcInstant now = UtcInstant(shema) - c.before_shema;
    EXPECT_EQ(compute_shema_countdown(&sun, now, alerts), c.expected) << c.before_shema.count();
  }
  // Ten seconds before shema lies inside the window, so only the switch can account for the
  // missing value.
  alerts.sof_zman_ksh_enabled = false;
  EXPECT_EQ(compute_shema_countdown(&sun, UtcInstant(shema) - 10s, alerts), std::nullopt);
  alerts.sof_zman_ksh_enabled = true;
  EXPECT_EQ(compute_shema_countdown(nullptr, UtcInstant(shema) - 10s, alerts), std::nullopt);
}

TEST(ShabbatLines, FridayAndSaturdayOnly) {
  // Sunset 19:40:30 local (UTC-4).
  const SunDay sun{{utc(kDay, 10h), -4h}, {utc(kDay, 23h + 40min + 30s), -4h}};
  // Sunset at 19:40:30 less 18 minutes is 19:22:30, shown as 7:22; plus 42 minutes it is 20:22:30,
  // shown as 8:22. The half minute is dropped, not rounded up.
  const config::ZmanimConfig zmanim;  // candle lighting 18, Shabbat ends 42
  struct Case {
    weekday day;
    DisplayLanguage language;
    const char* shabbat_ends;
    const char* candle_lighting;
  };
  const Case cases[] = {
      {Friday, DisplayLanguage::hebrew, "", "הדלקת נרות: 7:22"},
      {Friday, DisplayLanguage::english, "", "Candle lighting: 7:22"},
      {Saturday, DisplayLanguage::hebrew, "מוצאי שבת: 8:22", ""},
      {Saturday, DisplayLanguage::english, "Shabbat ends: 8:22", ""},
      {Thursday, DisplayLanguage::english, "", ""},
      {Sunday, DisplayLanguage::hebrew, "", ""},
  };
  for (const auto& c : cases) {
    // The weekday comes from the caller, not from the date of the sun day, which is why one Friday
    // sun serves all the cases.
    const auto lines = compute_shabbat_lines(&sun, c.day, zmanim, c.language);
    EXPECT_EQ(lines.shabbat_ends, c.shabbat_ends);
    EXPECT_EQ(lines.candle_lighting, c.candle_lighting);
  }
  // Friday would have a candle lighting line; without sun times it stays empty.
  const auto none = compute_shabbat_lines(nullptr, Friday, zmanim, DisplayLanguage::english);
  EXPECT_EQ(none.candle_lighting, "");
}

// New York left local mean time for Eastern time at noon on 18 November 1883: sunrise and
// sunset of that day carry different offsets, and each half of the zmanim keeps its own.
TEST(SunDayZones, OffsetChangeBetweenSunriseAndSunset) {
  const auto zone = tz::find_zone("America/New_York");
  ASSERT_TRUE(zone);
  const auto sun = compute_sun_day(config::LocationConfig{}, 1883y / November / 18, *zone);
  ASSERT_TRUE(sun.ok()) << sun.error();
  // Local mean time is not a whole number of minutes from UTC, so the offset must keep its
  // seconds.
  EXPECT_EQ(sun->sunrise.offset, -(4h + 56min + 2s));
  EXPECT_EQ(sun->sunset.offset, -5h);
  const auto rows = compute_zmanim_rows(*sun, config::ZmanimConfig{}, DisplayLanguage::english);
  EXPECT_EQ(rows[2].at, sun->sunrise.time_of_day());
  // Chatzos worked out independently of the rows: half the span from sunrise to sunset, rounded to
  // a whole second, added to sunrise and read at the sunrise's offset.
  const ZonedInstant chatzos{sun->sunrise.utc + seconds(round_half_away(sun->day_span().count() * 0.5)),
                             sun->sunrise.offset};
  EXPECT_EQ(rows[4].at, chatzos.time_of_day());
  EXPECT_EQ(rows[8].at, sun->sunset.time_of_day());
  EXPECT_EQ(rows[9].at, sun->sunset.time_of_day() + 30min);
}

// The board's own road to the sun times (the local date in the place's zone, each instant with
// the offset in force at it) against the independent reference of tests/solar, for every day
// of a year at every place, summer-time changes included. Where the reference has no event the
// error names the first missing one.
TEST(SunDayReference, EveryDayInTheZoneOfThePlace) {
  struct Place {
    config::LocationConfig location;
    std::optional<tz::ZoneRef> zone;
    std::string name;
  };
  // Position in this list is the place number that the data lines carry in their first cell, so a
  // place has to be listed before its days.
  std::vector<Place> places;
  std::ifstream in(std::string(KAVLON_TEST_DATA) + "/solar/sun_reference.csv");
  ASSERT_TRUE(in);
  std::string line;
  int compared = 0;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::istringstream split(line);
    for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
    // getline yields no last cell when a line ends in a comma, as it does when the sunset is
    // missing. Without the added empty cell such a line would have three cells and fail the count
    // below.
    if (line.ends_with(",")) cells.emplace_back();
    if (line.starts_with("# place,")) {
      ASSERT_EQ(cells.size(), 6u) << line;
      Place p;
      p.location.latitude = std::stod(cells[2]);
      p.location.longitude = std::stod(cells[3]);
      p.location.elevation_meters = std::stod(cells[4]);
      p.zone = tz::find_zone(cells[5]);
      ASSERT_TRUE(p.zone) << cells[5];
      p.name = cells[1];
      places.push_back(p);
      continue;
    }
    ASSERT_EQ(cells.size(), 4u) << line;
    const Place& place = places.at(std::stoul(cells[0]));
    int y = 0;
    unsigned m = 0, d = 0;
    ASSERT_EQ(std::sscanf(cells[1].c_str(), "%d-%u-%u", &y, &m, &d), 3);
    const year_month_day date = year{y} / month{m} / day{d};
    SCOPED_TRACE(place.name + " " + cells[1]);
    const auto sun = compute_sun_day(place.location, date, *place.zone);
    // An empty cell means that the event does not occur that day; when both are empty, the error
    // names sunrise.
    if (cells[2].empty() || cells[3].empty()) {
      ASSERT_FALSE(sun.ok());
      EXPECT_EQ(sun.error(), std::string(cells[2].empty() ? "sunrise" : "sunset") + " is unavailable for " +
                                 cells[1] + " at this location");
      continue;
    }
    ASSERT_TRUE(sun.ok()) << sun.error();
    // The reference counts seconds from UTC midnight of the local date, so a value can be
    // negative: a sunrise at 16:24:22 UTC on the day before is 59062 - 86400 = -27338.
    const sys_seconds midnight = sys_days(date);
    EXPECT_LE(std::abs((sun->sunrise.utc - midnight).count() - std::stoll(cells[2])), 90);
    EXPECT_LE(std::abs((sun->sunset.utc - midnight).count() - std::stoll(cells[3])), 90);
    // The file holds no offsets, so each is looked up afresh for its own instant; on the day of a
    // clock change the two may differ.
    EXPECT_EQ(sun->sunrise.offset, tz::to_local(*place.zone, sun->sunrise.utc).utc_offset);
    EXPECT_EQ(sun->sunset.offset, tz::to_local(*place.zone, sun->sunset.utc).utc_offset);
    ++compared;
  }
  // Guards against a cut-off reference file, with which the loop would pass having compared little
  // or nothing.
  EXPECT_GE(places.size(), 10u);
  EXPECT_GT(compared, 4500);
}

}  // namespace
}  // namespace kavlon::data
