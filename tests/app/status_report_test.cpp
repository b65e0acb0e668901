/*
 * Checks how a configuration and a day's display data turn into the health report: its labelled
 * rows, place line, effective date and test-override lines, issues, warnings and platform name.
 * Each test fills the two inputs, passes them to compute_status_report with a day offset, an
 * optional time of day and a fixed today, and mostly looks up one row by its label. The tests run
 * without network access, since weather and study content are plain fields set by hand. The time
 * zone cases also depend on the TZ variable, and the dataset cases take their dates from the
 * manifest, so they follow its range.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <utility>

#include "app/status_report.h"
#include "data/civil_date.h"
#include "base/iso_date.h"
#include "data/status_line.h"
#include "support/scoped_env.h"

namespace kavlon::app {
namespace {

using namespace std::chrono;

// Passed in rather than read from the clock, so results that depend on the current day are the
// same on every run.
const year_month_day kToday{year{2026}, month{12}, day{17}};

// Returns a reference into the report, so a report built inside the call's own expression may be
// read only until that expression ends. Keep a copy for longer use.
const HealthRow& row(const StatusReport& r, std::string_view label) {
  for (const auto& x : r.rows) {
    if (x.label == label) return x;
  }
  // Static because the function returns a reference, which must outlive the call. ADD_FAILURE does
  // not stop the test, so a missing label fails with its name and the caller's comparison still
  // runs against this blank row.
  static HealthRow none;
  ADD_FAILURE() << "no row " << label;
  return none;
}

data::TimeLabel service() { return data::TimeLabel{"6:30 am", "Shacharis", hours(6) + minutes(30)}; }

TEST(StatusReport, RowsOfAHealthyAndAnEmptyDay) {
  config::AppConfig c;
  c.location.name = "Crown Heights";
  c.timezone = "America/New_York";
  // Three rules with the last switched off give the "2 automatic rule(s)" expected below. The
  // displayed count comes from d.services instead, here five entries.
  c.services.rules = {config::ServiceRule{}, config::ServiceRule{}, config::ServiceRule{}};
  c.services.rules[2].enabled = false;
  data::DisplayData d;
  d.zmanim.resize(10);
  d.services = {service(), service(), service(), service(), service()};
  d.shiurei_limud = "Chumash";
  d.hayom_yom_he = "text";
  d.gregorian_date = "March 1, 2027";
  auto r = compute_status_report(c, d, 0, std::nullopt, kToday);
  EXPECT_EQ(r.place_line, "Crown Heights | America/New_York");
  // The exact count catches a row added or dropped. Eight are checked below; the ninth, "Offline
  // dataset", has its own tests.
  EXPECT_EQ(r.rows.size(), 9u);
  EXPECT_EQ(row(r, "Configuration"), (HealthRow{"Configuration", true, "Valid"}));
  EXPECT_EQ(row(r, "Time zone"), (HealthRow{"Time zone", true, "America/New_York"}));
  EXPECT_EQ(row(r, "Zmanim"), (HealthRow{"Zmanim", true, "10 calculated times"}));
  EXPECT_EQ(row(r, "Daily study"), (HealthRow{"Daily study", true, "Loaded"}));
  EXPECT_EQ(row(r, "Hayom Yom"), (HealthRow{"Hayom Yom", true, "Hebrew and English dataset active"}));
  EXPECT_EQ(row(r, "Weather"), (HealthRow{"Weather", true, "Disabled"}));
  EXPECT_EQ(row(r, "Tefillah schedule"), (HealthRow{"Tefillah schedule", true, "5 displayed, 2 automatic rule(s)"}));
  EXPECT_EQ(row(r, "Live stream"), (HealthRow{"Live stream", true, "Disabled"}));
  EXPECT_EQ(r.effective_date_line, "Effective date: March 1, 2027");
  // An offset of 0 and no time override leave both test lines unset, so a normal day shows
  // neither.
  EXPECT_FALSE(r.offset_line);
  EXPECT_FALSE(r.time_line);

  c.timezone.reset();
  data::DisplayData empty;
  // A lone ellipsis between spaces counts as no text, so the Hayom Yom row must fail just as it
  // would for an empty string.
  empty.hayom_yom_he = " \u2026 ";
  r = compute_status_report(c, empty, -2, hours(9) + minutes(5) + seconds(7), kToday);
  EXPECT_EQ(r.place_line, "Crown Heights | system timezone");
  EXPECT_EQ(row(r, "Zmanim"), (HealthRow{"Zmanim", false, "Solar calculation unavailable"}));
  EXPECT_EQ(row(r, "Daily study"), (HealthRow{"Daily study", false, "No content for effective date"}));
  EXPECT_EQ(row(r, "Hayom Yom"), (HealthRow{"Hayom Yom", false, "No dataset content for effective date"}));
  // The two enabled rules do not save the row: with nothing displayed it is a problem.
  EXPECT_EQ(row(r, "Tefillah schedule"), (HealthRow{"Tefillah schedule", false, "0 displayed, 2 automatic rule(s)"}));
  // A negative offset brings its own sign, while a positive one is given an explicit plus, as the
  // +1 case in the next test shows. The time is padded to two digits, so 9 h 5 min 7 s reads
  // 09:05:07.
  EXPECT_EQ(r.offset_line, "test offset: -2 day(s)");
  EXPECT_EQ(r.time_line, "test time: 09:05:07");
}

TEST(StatusReport, ConfigurationIssuesAreListed) {
  config::AppConfig c;
  c.alerts.sof_zman_ksh_sound_seconds = 500;
  c.remote_management.enabled = true;
  c.remote_management.poll_seconds = 5;
  const auto r = compute_status_report(c, data::DisplayData{}, 1, std::nullopt, kToday);
  ASSERT_EQ(r.issues, c.validation_errors());
  ASSERT_GE(r.issues.size(), 2u);
  // The number is taken from the list itself, so the row must agree with the issues shown even if
  // validation later reports more than these two.
  EXPECT_EQ(row(r, "Configuration"),
            (HealthRow{"Configuration", false, std::to_string(r.issues.size()) + " issue(s)"}));
  EXPECT_EQ(r.offset_line, "test offset: +1 day(s)");
}

TEST(StatusReport, AnUnknownZoneIsNamedCutAndEscaped) {
  config::AppConfig c;
  // The newline must come out as a backslash and an n, which keeps the row on one line.
  // "Bad\nZone" is 8 characters raw and 9 once escaped; with 71 of the z's that makes 80
  // characters of the name before the ellipsis.
  c.timezone = "Bad\nZone" + std::string(100'000, 'z');
  EXPECT_EQ(row(compute_status_report(c, {}, 0, std::nullopt, kToday), "Time zone"),
            (HealthRow{"Time zone", false, "Invalid timezone: Bad\\nZone" + std::string(71, 'z') + "…"}));
}

TEST(StatusReport, WeatherRow) {
  config::AppConfig c;
  c.weather.enabled = true;
  struct Case {
    std::string ticker;
    HealthRow expected;
  };
  // The row is judged from the ticker text alone. Loading is still OK because an answer is
  // pending, whereas an error or an unavailable forecast is not.
  const std::vector<Case> cases = {
      {"Tonight: clear, 40F", {"Weather", true, "Forecast active"}},
      {"Weather error: timeout", {"Weather", false, "NWS request failed"}},
      {"Weather loading...", {"Weather", true, "Loading forecast"}},
      // No forecast at all is a problem even though the engine's placeholder is polite.
      {"Weather temporarily unavailable", {"Weather", false, "Forecast unavailable"}},
  };
  for (const auto& k : cases) {
    data::DisplayData d;
    d.ticker = k.ticker;
    EXPECT_EQ(row(compute_status_report(c, d, 0, std::nullopt, kToday), "Weather"), k.expected) << k.ticker;
  }
}

TEST(StatusReport, LiveStreamNames) {
  config::AppConfig c;
  c.experimental.web_embed_enabled = true;
  c.experimental.web_embed_url = "https://example.org/live";
  c.experimental.web_embed_kind = config::WebEmbedKind::iframe;
  EXPECT_EQ(row(compute_status_report(c, {}, 0, std::nullopt, kToday), "Live stream").detail, "Custom / IFrame");
  // Applied over the custom settings above, so the preset must replace the iframe kind as well as
  // the name.
  c.experimental.apply_preset(config::WebEmbedPreset::live_770);
  EXPECT_EQ(row(compute_status_report(c, {}, 0, std::nullopt, kToday), "Live stream").detail,
            "Live770 / StreamVuDirectHls");
}

TEST(StatusReport, OfflineDatasetOutsideItsRangeIsAProblem) {
  const auto start = data::dataset_manifest_date("start_date");
  const auto end = data::dataset_manifest_date("end_date");
  // Both dates are optional and are dereferenced below, so the test must stop here if either is
  // missing.
  ASSERT_TRUE(start && end);
  // The row follows the record's date, never its text, which may be in any wording.
  auto at = [&](sys_days day) {
    data::DisplayData d;
    d.shiurei_limud = "Chumash";
    d.hayom_yom_he = "text";
    d.effective_date = year_month_day{day};
    d.gregorian_date = "יום שני";
    // The lambda's plain auto return type copies the row, which would otherwise refer into a
    // report destroyed on return.
    return row(compute_status_report(config::AppConfig{}, d, 0, std::nullopt, kToday), "Offline dataset");
  };
  EXPECT_EQ(at(sys_days(*start) + days(200)), (HealthRow{"Offline dataset", true, "Coverage available"}));
  EXPECT_FALSE(at(sys_days(*end) + days(1)).ok);
  EXPECT_FALSE(at(sys_days(*start) - days(1)).ok);
  const auto soon = at(sys_days(*end) - days(10));  // a warning, but content is still there
  EXPECT_TRUE(soon.ok);
  EXPECT_NE(soon.detail, "Coverage available");
  // A record without a date is judged by today's date, whatever day its text names.
  data::DisplayData undated;
  undated.shiurei_limud = "Chumash";
  undated.hayom_yom_he = "text";
  // The text names a covered day while the date passed as today lies one day past the end. Only a
  // row that ignores the text fails here.
  undated.gregorian_date = data::format_gregorian_date(year_month_day{sys_days(*start) + days(200)});
  const year_month_day past_end{sys_days(*end) + days(1)};
  EXPECT_FALSE(row(compute_status_report(config::AppConfig{}, undated, 0, std::nullopt, past_end), "Offline dataset").ok);
}

// A fresh install has the dates covered but no files for them: the dataset row must not say
// "OK" beside the empty study rows, and says what is missing.
TEST(StatusReport, TheDatasetRowNamesWhatTheDayLacks) {
  const auto start = data::dataset_manifest_date("start_date");
  ASSERT_TRUE(start);
  const year_month_day covered{sys_days(*start) + days(200)};
  struct Case {
    const char* study;
    const char* hayom;
    HealthRow expected;
  };
  // Built from the manifest's start date, so the expected messages name the record's effective
  // date and not kToday.
  const std::string date = format_iso_date(covered);
  const Case cases[] = {
      {"Chumash", "text", {"Offline dataset", true, "Coverage available"}},
      {"", "", {"Offline dataset", false, "No daily study and Hayom Yom for " + date}},
      {"Chumash", "\u2026", {"Offline dataset", false, "No Hayom Yom for " + date}},
      {" ", "text", {"Offline dataset", false, "No daily study for " + date}},
  };
  // Blank, empty and ellipsis-only texts all count as lacking, and the message names just the
  // missing part, or both joined by "and".
  for (const Case& c : cases) {
    data::DisplayData d;
    d.effective_date = covered;
    d.shiurei_limud = c.study;
    d.hayom_yom_he = c.hayom;
    const StatusReport r = compute_status_report(config::AppConfig{}, d, 0, std::nullopt, kToday);
    EXPECT_EQ(row(r, "Offline dataset"), c.expected) << c.study << "/" << c.hayom;
    // It agrees with the study rows beside it.
    EXPECT_EQ(row(r, "Offline dataset").ok, row(r, "Daily study").ok && row(r, "Hayom Yom").ok);
  }
}

// The zone row: the reported case (the default place on a computer set to UTC) is a CHECK that
// says why, in English and Hebrew; a fitting zone is OK and named.
TEST(StatusReport, TheTimeZoneRowChecksTheZoneAgainstThePlace) {
  config::AppConfig c;  // New York, NY
  c.timezone = "UTC";
  StatusReport r = compute_status_report(c, {}, 0, std::nullopt, kToday);
  // Copied, because r is assigned a new report further down.
  const HealthRow zone = row(r, "Time zone");
  EXPECT_FALSE(zone.ok);
  EXPECT_EQ(zone.detail, "The time zone UTC does not fit the location 40.7128, -74.006: times would be wrong.");
  EXPECT_FALSE(zone.detail_he.empty());
  EXPECT_EQ(r.warnings, std::vector<std::string>{zone.detail});
  EXPECT_TRUE(r.issues.empty());  // a warning, not a validation error
  EXPECT_TRUE(row(r, "Configuration").ok);

  {
    // With no zone configured the row falls back on the computer's, which TZ sets here, and marks
    // it "(system timezone)".
    test::ScopedEnv tz("TZ", "America/New_York");
    c.timezone.reset();
    r = compute_status_report(c, {}, 0, std::nullopt, kToday);
    EXPECT_EQ(row(r, "Time zone"), (HealthRow{"Time zone", true, "America/New_York (system timezone)"}));
  }
  c.timezone = "Asia/Jerusalem";
  // Only the coordinates move to Jerusalem; the fit is judged by them, not by the location's name.
  c.location.latitude = 31.7683;
  c.location.longitude = 35.2137;
  EXPECT_EQ(row(compute_status_report(c, {}, 0, std::nullopt, kToday), "Time zone"),
            (HealthRow{"Time zone", true, "Asia/Jerusalem"}));

  // A shul in Jerusalem on a computer set to UTC, the zone left empty: two hours early, so no
  // "OK" for the zone; the row names the misfit and the zone to choose.
  test::ScopedEnv utc("TZ", "UTC");
  c.timezone.reset();
  r = compute_status_report(c, {}, 0, std::nullopt, kToday);
  EXPECT_FALSE(row(r, "Time zone").ok);
  EXPECT_EQ(row(r, "Time zone").detail,
            "This computer's time zone UTC does not fit the location 31.7683, 35.2137: times would be wrong. Choose "
            "the place's time zone, such as Asia/Jerusalem.");
}

// The platform is the computer's own, as its kernel names it, with ARM as boards are sold.
TEST(StatusReport, NamesThePlatformItRunsOn) {
  // Calling platform_name directly covers every machine name on any host. A name without a
  // mapping, such as riscv64, is shown as it stands.
  const std::pair<const char*, const char*> names[] = {
      {"aarch64", "Linux ARM64"}, {"arm64", "Linux ARM64"}, {"armv7l", "Linux ARM"},     {"armv6l", "Linux ARM"},
      {"x86_64", "Linux x86_64"}, {"amd64", "Linux x86_64"}, {"i686", "Linux x86"},     {"riscv64", "Linux riscv64"},
  };
  for (const auto& [machine, shown] : names) EXPECT_EQ(platform_name("Linux", machine), shown) << machine;
  utsname own{};
  ASSERT_EQ(::uname(&own), 0);
  const StatusReport r = compute_status_report(config::AppConfig{}, {}, 0, std::nullopt, kToday);
  EXPECT_EQ(r.platform, platform_name(own.sysname, own.machine));
#if defined(__x86_64__)
  // A literal for the common builds, since the comparison above uses platform_name on both sides
  // and would miss a mistake in it.
  EXPECT_EQ(r.platform, "Linux x86_64");
#elif defined(__aarch64__)
  EXPECT_EQ(r.platform, "Linux ARM64");
#endif
}

}  // namespace
}  // namespace kavlon::app
