/*
 * Drives ConfigProvider through its public calls with fixed UTC instants and compares the display
 * record with reference sun times and literal texts. Each provider is built from a configuration
 * and an optional config file path. Each get() call then turns an instant and a ticker text into a
 * record for the local date and wall clock in the configured zone. Expected local times are made
 * by subtracting the zone's offset by hand, so the right offset for the date matters: 5 h for New
 * York in winter, 4 h from 8 March 2026. The last test needs a real folder, because the weather
 * cache is read while the provider is constructed.
 */
#include "data/config_provider.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "data/provider_test_support.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace kavlon::data {
namespace {

using namespace std::chrono;

using test::ScopedTz;

using test_support::highlighted;
using test_support::utc;

// NOAA reference sunrise and sunset for the default location (tests/data/solar), seconds from
// 00:00 UTC: 2026-03-06 40890 / 82412, 2026-03-08 40700 / 82545.
constexpr seconds kRise0306{40890}, kSet0306{82412};
constexpr seconds kRise0308{40700}, kSet0308{82545};

// The difference is cut to whole seconds before the comparison, so anything under 91 s passes. The
// tolerance absorbs small differences between the sun calculation and the reference table; texts
// that depend on the exact minute are compared elsewhere.
void expect_near(LocalTimeOfDay got, nanoseconds want, const char* what) {
  EXPECT_LE(abs(duration_cast<seconds>(got - want)).count(), 90) << what;
}

// Only the zone is set, so location, services, classes and content keep their AppConfig defaults.
// The tests with fixed row counts (7 services, 4 classes) rely on those defaults.
config::AppConfig new_york() {
  config::AppConfig c;
  c.timezone = "America/New_York";
  return c;
}

TEST(ConfigProvider, DefaultConfigurationFridayMorning) {
  ConfigProvider provider(new_york(), std::nullopt);
  // 10:00 EST on Friday 6 March 2026.
  const DisplayData d = provider.get(utc(2026y / March / 6, 15h), "hello");

  EXPECT_EQ(d.clock, "10:00:00 am");
  EXPECT_EQ(d.weekday_en, "Friday");
  EXPECT_EQ(d.weekday_he, "שישי");
  EXPECT_EQ(d.gregorian_date, "March 6, 2026");
  EXPECT_EQ(d.candle_lighting_line, "הדלקת נרות: 5:35");  // sunset 17:53:32 less 18 minutes
  EXPECT_EQ(d.shabbat_ends_line, "");
  EXPECT_FALSE(d.sof_zman_shema_countdown);  // Shema about 09:14

  // Rows are then read by position, so a wrong size has to stop the test here before an index runs
  // past the end.
  ASSERT_EQ(d.zmanim.size(), 10u);
  // Reference values count from 00:00 UTC and the rows from local midnight, hence the 5 h of EST:
  // 40890 s - 18000 s = 22890 s, which is 06:21:30.
  expect_near(d.zmanim[2].at, kRise0306 - 5h, "sunrise");
  expect_near(d.zmanim[8].at, kSet0306 - 5h, "sunset");
  expect_near(d.zmanim[0].at, kRise0306 - 5h - 90min, "alos");
  expect_near(d.zmanim[9].at, kSet0306 - 5h + 30min, "tzeis");
  // Halfway between the instants: (40890 + 82412) / 2 = 61651 s UTC, less 18000 s gives 12:07:31
  // local.
  expect_near(d.zmanim[4].at, (kRise0306 + kSet0306) / 2 - 5h, "chatzos");
  EXPECT_EQ(d.zmanim[3].label, "סזק\"ש אדמו\"ר הזקן");
  // At 10:00 the Shema row of about 09:14 has passed, so the next row is index 4, chatzos at about
  // 12:07.
  EXPECT_EQ(highlighted(d.zmanim), 4);

  ASSERT_EQ(d.services.size(), 7u);
  EXPECT_EQ(d.services[3].time, "5:00 pm");
  EXPECT_EQ(d.services[3].label, "מנחה חול");
  EXPECT_EQ(d.services[3].kind, RowKind::mincha);
  // The 5:00 pm Mincha is the first service still ahead at 10:00; the highlight is worked out
  // separately for each list, as the classes below show with index 2.
  EXPECT_EQ(highlighted(d.services), 3);
  ASSERT_EQ(d.classes.size(), 4u);
  EXPECT_EQ(d.classes[2].time, "7:00 pm");
  EXPECT_EQ(highlighted(d.classes), 2);

  EXPECT_EQ(d.hayom_yom_he_title, "היום יום");
  EXPECT_EQ(d.hayom_yom_en_title, "HAYOM YOM");
  EXPECT_TRUE(d.show_jewish_history_panel);
  EXPECT_FALSE(d.show_daily_thought_panel);
  EXPECT_FALSE(d.show_laws_and_customs_panel);
  // Checks only the end of the ticker, since notices may stand in front of the caller's text.
  EXPECT_TRUE(d.ticker.ends_with("hello"));
  EXPECT_EQ(d.ticker.find("Configuration error"), std::string::npos);

  // The same second gives the same record.
  EXPECT_EQ(provider.get(utc(2026y / March / 6, 15h), "hello"), d);
}

TEST(ConfigProvider, EnglishLabelsAndSaturdayLine) {
  auto c = new_york();
  c.ui.language = config::DisplayLanguage::english;
  ConfigProvider provider(c, std::nullopt);
  const DisplayData d = provider.get(utc(2026y / March / 7, 15h), "");
  EXPECT_EQ(d.weekday_en, "Saturday");
  EXPECT_EQ(d.candle_lighting_line, "");
  // Only the hour is fixed, because the minute comes from the calculated sunset: 17:54 plus 42
  // minutes is about 6:36.
  EXPECT_TRUE(d.shabbat_ends_line.starts_with("Shabbat ends: 6:"));  // sunset about 17:54 + 42
  EXPECT_EQ(d.zmanim[3].label, "Latest Shema (A.Z.)");
  EXPECT_EQ(d.services[0].label, "Shacharis");
  EXPECT_EQ(d.services[6].label, "Maariv");
  // The row's kind stays the same when the label language changes, so look-ups by kind work in
  // either language.
  ASSERT_NE(find_row(d.zmanim, RowKind::sof_zman_shema), nullptr);
}

// Takes the Shema time from the provider's own row, so the window's edges can be tested to the
// second without depending on the sun calculation's accuracy.
TEST(ConfigProvider, CountdownFromTheShemaRow) {
  auto c = new_york();
  c.ui.language = config::DisplayLanguage::english;
  ConfigProvider provider(c, std::nullopt);
  // 12:00 UTC is 07:00 in New York, the same local date as the later calls, so the row's time
  // holds for them too.
  const auto probe = provider.get(utc(2026y / March / 6, 12h), "");
  const TimeLabel* shema = find_row(probe.zmanim, RowKind::sof_zman_shema);
  ASSERT_NE(shema, nullptr);
  const UtcInstant shema_utc = utc(2026y / March / 6, shema->at + 5h);  // EST
  // Both ends of the window are included: 300 s before gives 300 s and the exact moment gives 0 s,
  // while 301 s before or 1 s after gives no countdown.
  EXPECT_EQ(provider.get(shema_utc - 300s, "").sof_zman_shema_countdown, 300s);
  EXPECT_EQ(provider.get(shema_utc - 301s, "").sof_zman_shema_countdown, std::nullopt);
  EXPECT_EQ(provider.get(shema_utc, "").sof_zman_shema_countdown, 0s);
  EXPECT_EQ(provider.get(shema_utc + 1s, "").sof_zman_shema_countdown, std::nullopt);
  // The Shema row is the next one while the countdown runs.
  EXPECT_TRUE(find_row(provider.get(shema_utc - 10s, "").zmanim, RowKind::sof_zman_shema)->highlight);

  // The switch removes the countdown alone; the ten zmanim rows are still produced.
  c.alerts.sof_zman_ksh_enabled = false;
  ConfigProvider silent(c, std::nullopt);
  EXPECT_EQ(silent.get(shema_utc - 10s, "").sof_zman_shema_countdown, std::nullopt);
  EXPECT_EQ(silent.get(shema_utc - 10s, "").zmanim.size(), 10u);
}

TEST(ConfigProvider, FailedSunEmptiesOnlyTheSunResults) {
  auto c = new_york();
  // Just past the pole, so the coordinates are rejected and no sun time exists for the date.
  c.location.latitude = 90.5;
  config::ServiceRule rule;  // Mincha 15 minutes before sunset
  // The rule depends on sunset, so it yields no row here, and the seven services counted below
  // come from the fixed lists.
  c.services.rules = {rule};
  ConfigProvider provider(c, std::nullopt);
  const DisplayData d = provider.get(utc(2026y / March / 6, 14h), "news");  // a Friday
  EXPECT_TRUE(d.zmanim.empty());
  EXPECT_FALSE(d.sof_zman_shema_countdown);
  EXPECT_EQ(d.candle_lighting_line, "");
  EXPECT_EQ(d.services.size(), 7u);  // the fixed times only
  EXPECT_EQ(d.classes.size(), 4u);
  EXPECT_EQ(d.clock, "9:00:00 am");
  // The error goes in front of the caller's ticker text and does not replace it, as the check on
  // the ending shows.
  EXPECT_TRUE(d.ticker.starts_with("Configuration error: invalid coordinates (90.5, -74.006)")) << d.ticker;
  EXPECT_TRUE(d.ticker.ends_with("news"));

  // These coordinates are valid, but the sun does not rise there on 21 December. The message names
  // the local date: 11:00 UTC is 12:00 in Oslo.
  c.location.latitude = 69.6492;  // Tromsø, polar night
  c.location.longitude = 18.9553;
  c.timezone = "Europe/Oslo";
  ConfigProvider polar(c, std::nullopt);
  EXPECT_TRUE(polar.get(utc(2026y / December / 21, 11h), "").ticker.starts_with(
      "Configuration error: sunrise is unavailable for 2026-12-21 at this location"));
}

// The local date turns over at local midnight in the configured zone, at both ends of the
// offset range.
TEST(ConfigProvider, MidnightAtUtcPlus14AndMinus12) {
  struct Case {
    const char* zone;
    double lon;
    seconds offset;
  };
  // Etc zone names carry the opposite sign, so "Etc/GMT+12" is UTC-12. Kiritimati lies at
  // longitude -157.4, about 10.5 h behind UTC by the sun, yet keeps UTC+14, so its calendar runs a
  // day ahead of its solar time. A sunrise picked by the UTC or solar date would land on the wrong
  // local day.
  const Case cases[] = {{"Pacific/Kiritimati", -157.4, 14h}, {"Etc/GMT+12", -176.5, -12h}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    config::AppConfig cfg;
    cfg.timezone = c.zone;
    cfg.location.latitude = 1.87;
    cfg.location.longitude = c.lon;
    ConfigProvider provider(cfg, std::nullopt);
    // Local midnight is UTC midnight less the offset: 20 June 10:00 UTC for +14 h and 21 June
    // 12:00 UTC for -12 h.
    const UtcInstant midnight = utc(2026y / June / 21, 0h) - c.offset;  // 21 June 00:00 local
    // One nanosecond is enough to stay on the old date, and the clock text below shows 11:59:59
    // because fractions are cut, not rounded.
    const auto before = provider.get(midnight - 1ns, "");
    const auto after = provider.get(midnight, "");
    EXPECT_EQ(before.gregorian_date, "June 20, 2026");
    EXPECT_EQ(before.effective_date, 2026y / June / 20);
    EXPECT_EQ(before.clock, "11:59:59 pm");
    EXPECT_EQ(after.gregorian_date, "June 21, 2026");
    EXPECT_EQ(after.effective_date, 2026y / June / 21);
    EXPECT_EQ(after.weekday_en, "Sunday");
    EXPECT_EQ(after.clock, "12:00:00 am");
    ASSERT_EQ(after.zmanim.size(), 10u);
    // At midnight nothing has passed yet, so the first row is the next one.
    EXPECT_EQ(highlighted(after.zmanim), 0);
    // Sunrise about 06:00-06:30 local on the equator, on the local day.
    EXPECT_GT(after.zmanim[2].at, 5h + 30min);
    EXPECT_LT(after.zmanim[2].at, 7h);
  }
}

// Without a usable configured zone the system zone rules, as TZ names it.
TEST(ConfigProvider, NoZoneFollowsTz) {
  ScopedTz tz("Asia/Tokyo");
  // A missing zone and a name that cannot be found must end up at the same fallback.
  for (const auto& zone : {std::optional<std::string>(), std::optional<std::string>("No/Such_Zone")}) {
    config::AppConfig c;
    c.timezone = zone;
    ConfigProvider provider(c, std::nullopt);
    const auto d = provider.get(utc(2026y / March / 6, 15h + 30min), "");  // 00:30 on the 7th in Tokyo
    EXPECT_EQ(d.clock, "12:30:00 am");
    EXPECT_EQ(d.gregorian_date, "March 7, 2026");
    EXPECT_EQ(d.weekday_en, "Saturday");
  }
}

// On a day whose offset changes between sunrise and sunset (New York took Eastern time at noon
// on 18 November 1883), rules see the wall clock, whose span differs from the instants' by the
// size of the change.
TEST(ConfigProvider, RulesUseTheWallClockOnAnOffsetChangeDay) {
  // The morning offset is -4:56:02 and the evening one -5:00:00, so the wall-clock span from
  // sunrise to sunset is 238 s shorter than the real one, and its midpoint reads 119 s earlier
  // than that of the instants.
  auto c = new_york();
  config::ServiceRule chatzos;
  chatzos.anchor = config::ScheduleAnchor::chatzos;
  chatzos.offset_minutes = 0;
  chatzos.rounding = config::ScheduleRounding::none;
  chatzos.service = config::ServiceKind::shacharis;
  // The fixed services are emptied so that the rule's row is the only one and can be read at index
  // 0.
  c.services.shacharis = {};
  c.services.mincha = {};
  c.services.maariv = {};
  c.services.rules = {chatzos};
  ConfigProvider provider(c, std::nullopt);
  const auto d = provider.get(utc(1883y / November / 18, 20h), "");
  ASSERT_EQ(d.zmanim.size(), 10u);
  ASSERT_EQ(d.services.size(), 1u);
  const nanoseconds rise_wall = d.zmanim[2].at;  // at the morning offset
  const nanoseconds set_wall = d.zmanim[8].at;   // at the evening offset
  // The span is cut to whole seconds before it is halved, and the comparison is exact, so the rule
  // has to truncate in the same way.
  EXPECT_EQ(d.services[0].at, rise_wall + duration_cast<seconds>(set_wall - rise_wall) / 2);
  // The zmanim's chatzos is halfway between the instants: 3 min 58 s / 2 later on the wall.
  EXPECT_LE(abs(duration_cast<seconds>(d.zmanim[4].at - d.services[0].at) - 119s), 1s);
}

// The two instants are one second apart, but the wall clock jumps from 1:59:59 to 3:00:00 because
// EST ends at 07:00 UTC.
TEST(ConfigProvider, SpringForwardInNewYork) {
  ConfigProvider provider(new_york(), std::nullopt);
  const auto before = provider.get(utc(2026y / March / 8, 6h + 59min + 59s), "");
  const auto after = provider.get(utc(2026y / March / 8, 7h), "");
  EXPECT_EQ(before.clock, "1:59:59 am");
  EXPECT_EQ(after.clock, "3:00:00 am");
  ASSERT_EQ(after.zmanim.size(), 10u);
  // The day's sun rows use the offset in force at their own instants: 40700 s - 14400 s = 26300 s,
  // which is 07:18:20.
  expect_near(after.zmanim[2].at, kRise0308 - 4h, "sunrise on summer time");
  expect_near(after.zmanim[8].at, kSet0308 - 4h, "sunset on summer time");
  // Alos (90 minutes before a 07:18 sunrise) is after the change too.
  expect_near(after.zmanim[0].at, kRise0308 - 4h - 90min, "alos");
}

TEST(ConfigProvider, ClassesSortedStableAndParsedLikeValidation) {
  auto c = new_york();
  // Covers a trailing space, which is accepted, a text that is not HH:MM, which drops the row, and
  // two entries at 20:00, which must keep their configured order b, c after sorting.
  c.classes.items = {{"20:00", "b"}, {"19:00 ", "a"}, {"7pm", "skipped"}, {"20:00", "c"}, {"06:15", "d"}};
  ConfigProvider provider(c, std::nullopt);
  const auto d = provider.get(utc(2026y / March / 6, 15h), "");
  ASSERT_EQ(d.classes.size(), 4u);
  EXPECT_EQ(d.classes[0].label, "d");
  EXPECT_EQ(d.classes[1].label, "a");
  EXPECT_EQ(d.classes[1].time, "7:00 pm");
  EXPECT_EQ(d.classes[2].label, "b");
  EXPECT_EQ(d.classes[3].label, "c");
  EXPECT_EQ(d.classes[0].kind, RowKind::shiur);
}

TEST(ConfigProvider, ConfiguredContentAndSwitches) {
  auto c = new_york();
  c.content.daily_thought_he = " thought ";
  c.content.laws_and_customs_he = "laws";
  c.content.mispalelim_he = {"left", "right"};
  c.content.shiurei_limud_he = "study";
  c.content.tehillim_he = "never shown";
  c.content.show_jewish_history_panel = false;
  c.content.show_daily_thought_panel = true;
  ConfigProvider provider(c, std::nullopt);
  const auto d = provider.get(utc(2026y / March / 6, 15h), "");
  EXPECT_EQ(d.daily_thought, " thought ");  // used unchanged
  EXPECT_EQ(d.laws_and_customs, "laws");
  EXPECT_EQ(d.mispalelim, (std::vector<std::string>{"left", "right"}));
  EXPECT_EQ(d.shiurei_limud, "study");
  // Configured Tehillim text does not reach the record, unlike the other content fields set above.
  EXPECT_EQ(d.tehillim.find("never shown"), std::string::npos);
  EXPECT_FALSE(d.show_jewish_history_panel);
  EXPECT_TRUE(d.show_daily_thought_panel);
  EXPECT_FALSE(d.show_laws_and_customs_panel);
}

TEST(ConfigProvider, ConfigFolder) {
  const auto dir = [](std::optional<std::filesystem::path> p) {
    return ConfigProvider(config::AppConfig{}, std::move(p)).config_dir();
  };
  EXPECT_EQ(dir(std::nullopt), std::nullopt);
  EXPECT_EQ(dir(std::filesystem::path("/etc/kavlon/config.toml")), std::filesystem::path("/etc/kavlon"));
  // A bare file name has an empty parent path, which is kept as an empty path and is distinct from
  // having no folder.
  EXPECT_EQ(dir(std::filesystem::path("config.toml")), std::filesystem::path(""));
  // The root has no folder above it and gives none, although the standard parent_path() of "/" is
  // "/" itself.
  EXPECT_EQ(dir(std::filesystem::path("/")), std::nullopt);
}

}  // namespace
}  // namespace kavlon::data

namespace kavlon::data {
namespace {

TEST(ConfigProvider, WeatherCacheReadAtCreation) {
  const test::TempFolder temp;
  const auto& dir = temp.path();
  // The config file itself is never written; its path only tells the provider which folder holds
  // the cache.
  const auto config_path = dir / "config.toml";
  const auto write_cache = [&](const std::string& bytes) { test::write_file(dir / ".weather-cache.txt", bytes); };
  struct Case {
    std::optional<std::string> file;  // none: no cache file
    std::optional<std::string> expected;
  };
  // The text is trimmed; a blank file and one that is not valid UTF-8 (0x28 cannot follow 0xC3)
  // count as no text at all.
  const Case cases[] = {
      {"  Sunny, high 70.\n", "Sunny, high 70."},
      {" \n\t ", std::nullopt},
      {"bad \xC3\x28 bytes", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // Clears the previous case's file, so the case without a file really finds none.
    std::filesystem::remove(dir / ".weather-cache.txt");
    if (c.file) write_cache(*c.file);
    EXPECT_EQ(ConfigProvider(config::AppConfig{}, config_path).weather_text(), c.expected);
  }
  write_cache("cached");
  // Without a config path there is no folder to look in, so the cache file just written goes
  // unused.
  EXPECT_EQ(ConfigProvider(config::AppConfig{}, std::nullopt).weather_text(), std::nullopt);
}

}  // namespace
}  // namespace kavlon::data
