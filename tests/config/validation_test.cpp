/*
 * Pins down which settings the configuration check refuses, with the exact wording and order of
 * its messages, and when a time zone is reported as not fitting the location. Most Validation
 * tests hand run() a table of changes, each applied to a fresh default AppConfig whose whole
 * validation_errors() list is compared. One test ties those messages to
 * compute_validation_issues(), which adds the field at fault. The TimeZoneFit tests call
 * compute_validation_warnings() for fixed instants. Warnings stay apart from errors: a valid
 * configuration can still draw one.
 */
#include "config/validation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "config/app_config.h"
#include "support/scoped_env.h"
#include "tz/zone_table.h"

namespace kavlon::config {
namespace {

using Messages = std::vector<std::string>;

// One row of a table: change edits a default configuration, and expected is the complete list of
// messages in order. An empty list means the edited configuration must be valid.
struct Case {
  const char* name;
  std::function<void(AppConfig&)> change;
  Messages expected;
};

// Builds a new AppConfig for each case, so no change leaks into the next one. The comparison is of
// whole lists, so an extra, missing or reordered message fails too. EXPECT lets the remaining
// cases run, and the trace names the one that failed.
void run(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppConfig config;
    c.change(config);
    EXPECT_EQ(config.validation_errors(), c.expected);
  }
}

// Comparisons such as kNan < -90 and kNan > 90 are both false, so a range check written as "too
// low or too high" would let NaN through. The cases using it require a refusal.
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The other tables lean on this: because the defaults yield no messages, whatever a case reports
// comes from its own change.
TEST(Validation, DefaultConfigurationIsValid) { EXPECT_THAT(AppConfig{}.validation_errors(), testing::IsEmpty()); }

TEST(Validation, LocationAndTimeZone) {
  // Begins with the closing quote, so a zone name followed by this tail gives the full message
  // with the name exactly as stored, trailing space included.
  const std::string tz_msg_tail = "\" (example: America/New_York).";
  // Both ends of each range are accepted, while 90.000001 is already refused. Zone names must
  // match exactly: a link name such as US/Eastern passes, but a different case, a trailing space
  // or a file path does not, even where such a file exists on the computer.
  run({
      {"bounds included", [](AppConfig& c) { c.location.latitude = -90; c.location.longitude = 180; c.location.elevation_meters = 9000; }, {}},
      {"other bounds", [](AppConfig& c) { c.location.latitude = 90; c.location.longitude = -180; c.location.elevation_meters = -500; }, {}},
      {"all three out", [](AppConfig& c) { c.location.latitude = 90.000001; c.location.longitude = kNan; c.location.elevation_meters = kInf; },
       {"Latitude must be between -90 and 90.", "Longitude must be between -180 and 180.",
        "Elevation must be between -500 and 9000 meters."}},
      {"nan latitude", [](AppConfig& c) { c.location.latitude = kNan; }, {"Latitude must be between -90 and 90."}},
      {"known zone", [](AppConfig& c) { c.timezone = "America/New_York"; }, {}},
      {"link name", [](AppConfig& c) { c.timezone = "US/Eastern"; }, {}},
      {"lower case", [&](AppConfig& c) { c.timezone = "america/new_york"; }, {"Invalid timezone: \"america/new_york" + tz_msg_tail}},
      {"empty", [&](AppConfig& c) { c.timezone = ""; }, {"Invalid timezone: \"" + tz_msg_tail}},
      {"trailing space", [&](AppConfig& c) { c.timezone = "America/New_York "; }, {"Invalid timezone: \"America/New_York " + tz_msg_tail}},
      {"path", [&](AppConfig& c) { c.timezone = "../../../etc/passwd"; }, {"Invalid timezone: \"../../../etc/passwd" + tz_msg_tail}},
      {"absolute file", [&](AppConfig& c) { c.timezone = "/usr/share/zoneinfo/UTC"; }, {"Invalid timezone: \"/usr/share/zoneinfo/UTC" + tz_msg_tail}},
  });
}

TEST(Validation, ZmanimOffsetsInOrder) {
  run({
      {"300 accepted", [](AppConfig& c) { c.zmanim.alos_minutes_before_sunrise = 300; c.zmanim.tzeis_minutes_after_sunset = 0; }, {}},
      {"all out", [](AppConfig& c) {
         // Filled by position. All five values lie outside 0 to 300, so each offset yields its own
         // message. The smallest 64-bit value has no positive counterpart, so a check that negated
         // it before comparing would overflow.
         c.zmanim = {301, -1, 1000, std::numeric_limits<std::int64_t>::min(), 301};
       },
       {"Alos offset must be between 0 and 300 minutes.", "Tefillin offset must be between 0 and 300 minutes.",
        "Tzeis offset must be between 0 and 300 minutes.", "Motzaei Shabbos offset must be between 0 and 300 minutes.",
        "Candle-lighting offset must be between 0 and 300 minutes."}},
  });
}

TEST(Validation, FixedTimesAndClasses) {
  // The hour may have one or two digits, and spaces are tolerated around the whole text and after
  // the colon, but not before it: "7: 05" passes and "06 :30" does not.
  run({
      {"accepted forms", [](AppConfig& c) { c.services.shacharis = {"06:30", "6:30", " 06:30 ", "23:59", "7: 05"}; }, {}},
      {"refused forms quoted as stored", [](AppConfig& c) {
         // Messages come in the order Shacharis, Mincha, Maariv, and in list order within each.
         // The text is quoted untrimmed, so " x " keeps its spaces although surrounding spaces
         // alone would not cause a refusal.
         c.services.shacharis = {"06 :30", "24:00"};
         c.services.mincha = {"12:60", "1330"};
         c.services.maariv = {"19.45", "7:30pm", " x "};
       },
       {"Shacharis time \"06 :30\" must use HH:MM (24-hour).", "Shacharis time \"24:00\" must use HH:MM (24-hour).",
        "Mincha time \"12:60\" must use HH:MM (24-hour).", "Mincha time \"1330\" must use HH:MM (24-hour).",
        "Maariv time \"19.45\" must use HH:MM (24-hour).", "Maariv time \"7:30pm\" must use HH:MM (24-hour).",
        "Maariv time \" x \" must use HH:MM (24-hour)."}},
      {"class", [](AppConfig& c) { c.classes.items = {{"06:15 ", "a"}, {"7", "שיעור"}}; },
       {"Shiur time \"7\" for \"שיעור\" must use HH:MM (24-hour)."}},
  });
}

TEST(Validation, AutomaticRules) {
  // Sets just the members that validation looks at here; the others keep the defaults of
  // ServiceRule.
  const auto rule = [](bool enabled, std::int64_t offset, ScheduleRounding rounding, std::uint32_t step) {
    ServiceRule r;
    r.enabled = enabled;
    r.offset_minutes = offset;
    r.rounding = rounding;
    r.rounding_minutes = step;
    return r;
  };
  // Clearing the fixed times is enough to bring up the "at least one" message, which shows that
  // the default configuration has no enabled automatic rule to fall back on.
  const auto no_fixed = [](AppConfig& c) { c.services.shacharis.clear(); c.services.mincha.clear(); c.services.maariv.clear(); };
  const std::string required = "At least one fixed tefillah time or enabled automatic rule is required.";
  run({
      {"nothing at all", no_fixed, {required}},
      {"only a disabled rule", [&](AppConfig& c) { no_fixed(c); c.services.rules = {rule(false, 0, ScheduleRounding::none, 0)}; }, {required}},
      {"one enabled rule", [&](AppConfig& c) { no_fixed(c); c.services.rules = {rule(true, 0, ScheduleRounding::none, 0)}; }, {}},
      {"bounds", [&](AppConfig& c) {
         // The third rule has a step of 0, which is outside 1 to 60, yet passes because the step
         // is checked only when some rounding is chosen.
         c.services.rules = {rule(true, -720, ScheduleRounding::nearest, 1), rule(true, 720, ScheduleRounding::up, 60),
                             rule(true, 0, ScheduleRounding::none, 0)};
       }, {}},
      {"rules numbered, disabled ones included, checks alternate", [&](AppConfig& c) {
         // Disabled rules do not satisfy the requirement for a time, but their values are still
         // checked. Rule 2 is correct and gets no message, yet it counts in the numbering, so the
         // third entry is reported as rule 3. Each rule's offset message comes before its rounding
         // message, rather than all offsets first.
         no_fixed(c);
         c.services.rules = {rule(false, 721, ScheduleRounding::nearest, 0), rule(false, 0, ScheduleRounding::down, 5),
                             rule(false, -721, ScheduleRounding::up, 61)};
       },
       {required, "Tefillah rule 1 offset must be between -720 and 720 minutes.",
        "Tefillah rule 1 rounding increment must be between 1 and 60 minutes.",
        "Tefillah rule 3 offset must be between -720 and 720 minutes.",
        "Tefillah rule 3 rounding increment must be between 1 and 60 minutes."}},
  });
}

TEST(Validation, DisplayWeatherContentAlertStream) {
  // The scroll limits have no tolerance: 0.1f is accepted, while the next float below it, about
  // 0.099999994, is refused. For weather and the alert, a switched-off feature is not checked at
  // all, so values that would fail are kept silently until it is switched on.
  run({
      {"scroll bounds as 32-bit", [](AppConfig& c) { c.ui.scroll_speed_multiplier = 0.1f; }, {}},
      {"scroll upper bound", [](AppConfig& c) { c.ui.scroll_speed_multiplier = 3.0f; }, {}},
      {"scroll out", [](AppConfig& c) { c.ui.scroll_speed_multiplier = std::nextafter(0.1f, 0.0f); },
       {"Scroll speed multiplier must be between 0.1 and 3.0."}},
      {"scroll nan", [](AppConfig& c) { c.ui.scroll_speed_multiplier = NAN; }, {"Scroll speed multiplier must be between 0.1 and 3.0."}},
      {"weather off: nothing checked", [](AppConfig& c) { c.weather.user_agent = " "; c.weather.refresh_minutes = 0; c.weather.max_periods = 1; }, {}},
      {"weather on, all wrong", [](AppConfig& c) {
         // The lower-case words "set contact" mark a user agent that was never filled in. The
         // following case shows that the match is case-sensitive, since "Set Contact" passes.
         c.weather.enabled = true; c.weather.user_agent = "Board (set contact)"; c.weather.refresh_minutes = 0; c.weather.max_periods = 41;
       },
       {"Weather User-Agent must include real operator contact information.",
        "Weather refresh interval must be at least one minute.", "Weather forecast periods must be between 2 and 40."}},
      {"weather on, capitalised words are a contact", [](AppConfig& c) { c.weather.enabled = true; c.weather.user_agent = "Set Contact"; c.weather.max_periods = 2; }, {}},
      {"blank folders", [](AppConfig& c) {
         // A space, an empty string and a tab all count as empty. Overrides and Hayom Yom are on
         // by default, so their messages appear without setting a flag; the raw day dataset has to
         // be switched on first.
         c.overrides.dir = " "; c.datasets.hayom_yom_dir = ""; c.datasets.day_raw_enabled = true; c.datasets.day_raw_dir = "\t";
       },
       {"Overrides directory cannot be empty when overrides are enabled.",
        "Hayom Yom dataset directory cannot be empty when the dataset is enabled.",
        "Raw day dataset directory cannot be empty when the dataset is enabled."}},
      {"blank folders while off", [](AppConfig& c) { c.overrides.enabled = false; c.overrides.dir = ""; c.datasets.day_raw_dir = ""; }, {}},
      {"alert off: nothing checked", [](AppConfig& c) { c.alerts.sof_zman_ksh_enabled = false; c.alerts.sof_zman_ksh_lead_seconds = 0; c.alerts.sof_zman_ksh_flash_hz = 0; }, {}},
      {"alert on, all wrong", [](AppConfig& c) {
         // The alert itself is on by default. Its sound length is checked even with the sound
         // switched off, so 121 seconds is still reported here.
         c.alerts.sof_zman_ksh_lead_seconds = 3601; c.alerts.sof_zman_ksh_flash_hz = 0.2f;
         c.alerts.sof_zman_ksh_sound_enabled = false; c.alerts.sof_zman_ksh_sound_seconds = 121;
       },
       {"Sof Zman Shema alert lead must be between 1 and 3600 seconds.", "Sof Zman Shema flash rate must be between 0.25 and 10 Hz.",
        "Sof Zman Shema sound duration cannot exceed 120 seconds."}},
      {"alert bounds", [](AppConfig& c) { c.alerts.sof_zman_ksh_lead_seconds = 3600; c.alerts.sof_zman_ksh_flash_hz = 10; c.alerts.sof_zman_ksh_sound_seconds = 120; }, {}},
      {"stream on without address", [](AppConfig& c) { c.experimental.web_embed_enabled = true; c.experimental.web_embed_url = " "; },
       {"Live stream URL cannot be empty while embedding is enabled."}},
  });
}

TEST(Validation, RemoteManagement) {
  // Sets just the switch and the address. The default polling interval and protocol version are
  // valid, so a case that leaves them alone can get at most the origin message.
  const auto on = [](AppConfig& c, const char* url) { c.remote_management.enabled = true; c.remote_management.service_url = url; };
  const std::string origin_msg = "Remote management service must be an HTTPS origin.";
  // An origin is a scheme, a host and an optional port. One closing slash and surrounding spaces
  // are tolerated, but a path such as /api is refused, and so is plain http.
  run({
      {"origin with slash", [&](AppConfig& c) { on(c, "https://svc.example/"); }, {}},
      {"origin with port", [&](AppConfig& c) { on(c, " https://svc.example:8443 "); }, {}},
      {"path", [&](AppConfig& c) { on(c, "https://svc.example/api"); }, {origin_msg}},
      {"http", [&](AppConfig& c) { on(c, "http://svc.example/"); }, {origin_msg}},
      {"disabled: nothing checked", [](AppConfig& c) { c.remote_management.service_url = "x"; c.remote_management.poll_seconds = 1; c.remote_management.protocol_version = 9; }, {}},
      {"all wrong", [&](AppConfig& c) { on(c, "not a url"); c.remote_management.poll_seconds = 3601; c.remote_management.protocol_version = 0; },
       {origin_msg, "Remote management polling must be between 15 and 3600 seconds.", "Remote management protocol must be version 1 or 2."}},
      {"bounds", [&](AppConfig& c) { on(c, "https://svc.example"); c.remote_management.poll_seconds = 15; c.remote_management.protocol_version = 2; }, {}},
  });
}

TEST(Validation, Payments) {
  // Leaves the accounts at their defaults, which already include an enabled one, so this alone
  // produces no message.
  const auto enable = [](AppConfig& c) { c.payments.enabled = true; };
  const auto all_off = [](AppConfig& c) {
    c.payments.enabled = true;
    // The list holds pointers, so the loop changes the accounts inside the configuration; a list
    // of the accounts themselves would hold copies.
    for (auto* a : {&c.payments.zelle, &c.payments.cash_app, &c.payments.venmo, &c.payments.paypal, &c.payments.custom}) {
      *a = PaymentAccountConfig{};
      // Set after the reset so that the account is off whatever the default of enabled is.
      a->enabled = false;
    }
  };
  // Rules shown by these cases: an enabled account needs a usable link or a picture, a refused
  // link does not count as usable, and a disabled account can still be reported for its link.
  run({
      {"disabled: nothing checked", [](AppConfig& c) { c.payments.rotation_seconds = 0; c.payments.venmo.payment_url = "junk"; }, {}},
      {"default accounts with packaged pictures", enable, {}},
      {"all accounts off", all_off, {"Enable at least one payment method when the payment panel is enabled."}},
      {"rotation", [&](AppConfig& c) { enable(c); c.payments.rotation_seconds = 301; }, {"Payment QR rotation must be between 1 and 300 seconds."}},
      {"enabled PayPal without anything", [&](AppConfig& c) { enable(c); c.payments.paypal.enabled = true; },
       {"PayPal needs a payment URL or an official QR image."}},
      {"disabled Venmo with a foreign link", [&](AppConfig& c) { enable(c); c.payments.venmo.payment_url = "https://pay.example/x"; },
       {"Venmo payment URL must use venmo.com."}},
      {"enabled refused link without picture: two messages", [&](AppConfig& c) {
         // The Cashtag "$12" has no letter, so it is refused. With the picture cleared as well,
         // the account has nothing to show, and both facts are reported: first the missing means
         // of payment, then what is wrong with the link.
         enable(c); c.payments.cash_app.qr_image = ""; c.payments.cash_app.payment_url = "$12";
       },
       {"Cash App needs a payment URL or an official QR image.",
        "Cash App Cashtag must contain 1-20 letters, numbers, or underscores and include a letter."}},
      {"imported picture hides a broken link", [&](AppConfig& c) {
         // With an imported picture present, the unusable ftp link is not reported at all.
         enable(c); c.payments.custom.enabled = true; c.payments.custom.payment_url = "ftp://x"; c.payments.custom.qr_image_data = "data:image/png;base64,AA==";
       }, {}},
      {"blank imported picture does not", [&](AppConfig& c) {
         // A picture made of a single space counts as none, so the same ftp link now yields both
         // messages.
         enable(c); c.payments.custom.enabled = true; c.payments.custom.payment_url = "ftp://x"; c.payments.custom.qr_image_data = " ";
       },
       {"Other payment link needs a payment URL or an official QR image.", "Other payment link payment URL must begin with https://."}},
      {"refused gateway", [&](AppConfig& c) {
         // Gateway links are built from the base URL, so its path spoils every account that has a
         // link. The gateway is reported once for itself. Zelle is enabled and has no picture
         // after all_off, so it lacks a means of payment and also gets the reason. Venmo is
         // disabled and gets just the reason, although its own link is on venmo.com.
         all_off(c);
         c.payments.zelle.enabled = true; c.payments.zelle.payment_url = "https://zelle.example/p";
         c.payments.venmo.payment_url = "https://venmo.com/shul";
         c.payments.gateway_enabled = true; c.payments.gateway_base_url = "https://gw.example/path";
       },
       {"payment gateway URL must be an HTTPS origin without a path.",
        "Zelle needs a payment URL or an official QR image.",
        "Zelle payment gateway URL must be an HTTPS origin without a path.",
        "Venmo payment gateway URL must be an HTTPS origin without a path."}},
      {"bad identifiers", [&](AppConfig& c) {
         // "a b" fails for its space and the campaign ID for being 65 characters, one over the
         // limit. Zelle repeats only the board ID message, the first of the two faults, and its
         // default picture spares it the message about a missing means of payment.
         enable(c);
         c.payments.zelle.payment_url = "https://zelle.example/p";
         c.payments.gateway_enabled = true; c.payments.board_id = "a b"; c.payments.campaign_id = std::string(65, 'c');
       },
       {"Payment board ID must contain 1-64 letters, numbers, hyphens, or underscores.",
        "Payment campaign ID must contain 1-64 letters, numbers, hyphens, or underscores.",
        "Zelle board ID must contain 1-64 letters, numbers, hyphens, or underscores."}},
  });
}

TEST(Validation, KnownZoneNames) {
  for (const char* name : {"UTC", "Asia/Jerusalem", "Israel", "Etc/GMT+5"}) EXPECT_TRUE(is_known_time_zone_name(name)) << name;
  // Several of these exist as files or folders in a system's zone directory, such as Asia,
  // posix/UTC and localtime, so finding a file is not enough to make a name known. The last name
  // checks that a trailing newline is not ignored.
  for (const char* name : {"", "utc", "localtime", "posix/UTC", "Asia", "Asia/", "/etc/localtime", "UTC\n"})
    EXPECT_FALSE(is_known_time_zone_name(name)) << name;
}

TEST(Validation, EachMessageNamesItsField) {
  // Pairs a change that must cause exactly one issue with the field that issue has to name.
  struct FieldCase {
    const char* field;
    std::function<void(AppConfig&)> change;
  };
  // The field names a setting or a group, not an element: a bad Mincha time gives services.mincha,
  // a bad rule gives services.rules without its number, a bad Venmo link gives payments.venmo, and
  // having no enabled method gives payments.
  const FieldCase cases[] = {
      {"location.latitude", [](AppConfig& c) { c.location.latitude = 91; }},
      {"timezone", [](AppConfig& c) { c.timezone = "Nowhere"; }},
      {"zmanim.tzeis_minutes_after_sunset", [](AppConfig& c) { c.zmanim.tzeis_minutes_after_sunset = -1; }},
      {"services.mincha", [](AppConfig& c) { c.services.mincha = {"7pm"}; }},
      {"classes.items", [](AppConfig& c) { c.classes.items = {{"7", "x"}}; }},
      {"services.rules", [](AppConfig& c) { c.services.rules = {ServiceRule{}}; c.services.rules[0].offset_minutes = 721; }},
      {"ui.scroll_speed_multiplier", [](AppConfig& c) { c.ui.scroll_speed_multiplier = 3.5f; }},
      {"weather.user_agent", [](AppConfig& c) { c.weather.enabled = true; c.weather.user_agent = " "; }},
      {"remote_management.poll_seconds", [](AppConfig& c) { c.remote_management.enabled = true; c.remote_management.service_url = "https://svc.example"; c.remote_management.poll_seconds = 14; }},
      {"payments.rotation_seconds", [](AppConfig& c) { c.payments.enabled = true; c.payments.rotation_seconds = 0; }},
      {"payments.venmo", [](AppConfig& c) { c.payments.enabled = true; c.payments.venmo.payment_url = "https://pay.example/x"; }},
      {"payments", [](AppConfig& c) {
         c.payments.enabled = true;
         for (auto* a : {&c.payments.zelle, &c.payments.cash_app, &c.payments.venmo, &c.payments.paypal, &c.payments.custom}) a->enabled = false;
       }},
  };
  for (const FieldCase& f : cases) {
    AppConfig config;
    f.change(config);
    const auto issues = compute_validation_issues(config);
    // Stops the test here when the count is wrong, since issues[0] below would be invalid on an
    // empty list.
    ASSERT_EQ(issues.size(), 1u) << f.field;
    EXPECT_EQ(issues[0].field, f.field);
    // validation_errors() must be the same findings reduced to their messages.
    EXPECT_EQ(std::vector<std::string>{issues[0].message}, config.validation_errors()) << f.field;
  }
}

// --- The time zone against the location ---

std::chrono::sys_seconds at(std::chrono::year_month_day date) { return std::chrono::sys_days(date); }
// Midnight UTC on days in opposite halves of the year, so that summer time is covered: New York is
// at UTC-5 on the first and UTC-4 on the second.
const std::chrono::sys_seconds kWinter = at(std::chrono::year{2026} / 1 / 20);
const std::chrono::sys_seconds kSummer = at(std::chrono::year{2026} / 7 / 20);

TEST(TimeZoneFit, UtcAtNewYorkWarnsInEnglishAndHebrewWithoutBeingAnError) {
  AppConfig config;  // New York, NY: 40.7128, -74.006
  config.timezone = "UTC";
  EXPECT_THAT(config.validation_errors(), testing::IsEmpty());
  const std::vector<ValidationIssue> warnings = compute_validation_warnings(config, kWinter);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message, "The time zone UTC does not fit the location 40.7128, -74.006: times would be wrong.");
  // The Hebrew text gives coordinates without a sign and names the direction instead: -74.006
  // becomes 74.006 west.
  EXPECT_EQ(warnings[0].message_he, "אזור הזמן UTC אינו מתאים למיקום 40.7128 צפון, 74.006 מערב: הזמנים יהיו שגויים.");
  EXPECT_EQ(warnings[0].field, "timezone");
  EXPECT_FALSE(warnings[0].blocks_setup);  // chosen by the owner: named, never in the way
  // This call takes no instant, so the expectation must hold on whatever day the test runs. It
  // does, because New York is four or five hours behind UTC all year.
  EXPECT_EQ(config.validation_warnings(), std::vector<std::string>{warnings[0].message});

  config.timezone = "America/New_York";
  EXPECT_THAT(compute_validation_warnings(config, kSummer), testing::IsEmpty());
}

TEST(TimeZoneFit, WithoutAConfiguredZoneTheSystemsIsJudged) {
  AppConfig config;
  {
    // The inner block ends this setting before the next one begins, so the two never overlap.
    test::ScopedEnv utc("TZ", "UTC");
    ASSERT_EQ(compute_validation_warnings(config, kWinter).size(), 1u);
  }
  test::ScopedEnv new_york("TZ", "America/New_York");
  EXPECT_THAT(compute_validation_warnings(config, kWinter), testing::IsEmpty());
}

TEST(TimeZoneFit, AnUnknownZoneIsOnlyAnError) {
  // If an unknown name fell back to the system's zone, UTC would misfit the default New York
  // location and draw a warning. Expecting none proves that there is no such fallback.
  test::ScopedEnv utc("TZ", "UTC");
  AppConfig config;
  config.timezone = "Mars/Olympus";
  EXPECT_EQ(config.validation_errors().size(), 1u);
  EXPECT_THAT(compute_validation_warnings(config, kWinter), testing::IsEmpty());
}

// Which zones fit which places, on a computer set to UTC: a zone fits when it keeps the time of
// one of the zones listed near the place. A misfit of the computer's zone stops the guided
// setup; one the owner chose is only named.
TEST(TimeZoneFit, TheZonesOfThePlaceFitAndOthersAreNamed) {
  struct Place {
    const char* name;
    double latitude;
    double longitude;
    std::optional<std::string> zone;  // none: the computer's (UTC)
    bool warned;
  };
  std::vector<Place> places = {
      // Within 3.5 hours of UTC, or of the chosen zone, yet hours wrong.
      {"Jerusalem", 31.7683, 35.2137, std::nullopt, true},
      {"New York", 40.7128, -74.0060, std::nullopt, true},
      {"London", 51.5074, -0.1278, std::nullopt, true},  // right in winter only
      {"Paris", 48.8566, 2.3522, std::nullopt, true},
      {"Johannesburg", -26.2041, 28.0473, std::nullopt, true},
      {"Melbourne", -37.8136, 144.9631, std::nullopt, true},
      {"Los Angeles", 34.0522, -118.2437, "America/New_York", true},
      {"Sydney", -33.8688, 151.2093, "Australia/Perth", true},
      // Border towns on a neighbour's time.
      {"Windsor, Ontario", 42.3149, -83.0364, "America/Toronto", false},
      {"El Paso", 31.7619, -106.4850, "America/Denver", false},
      {"Gary, Indiana", 41.5934, -87.3464, "America/Chicago", false},
  };
  const std::vector<tz::ZoneTableEntry>& table = tz::shared_zone_table();
  // Guards against a table that failed to load: with few or no rows the loop below would pass
  // while checking almost nothing.
  ASSERT_GT(table.size(), 300u);
  for (const tz::ZoneTableEntry& entry : table) {
    // Each zone must fit its own place in the table. The name is a pointer into the table's
    // string, so the table must stay alive and unchanged while places is in use.
    places.push_back({entry.name.c_str(), entry.latitude, entry.longitude, entry.name, false});
  }
  for (const Place& p : places) {
    AppConfig config;
    config.location.latitude = p.latitude;
    config.location.longitude = p.longitude;
    config.timezone = p.zone;
    // The verdict must be the same at both instants. London on UTC is right in January and an hour
    // off in July, yet has to be warned about in January too, so comparing offsets at the given
    // moment would not do.
    for (auto when : {kWinter, kSummer}) {
      // The computer's zone and the table are passed in, so the result does not depend on the TZ
      // of the machine running the test.
      const auto warnings = compute_validation_warnings(config, when, tz::ZoneRef::utc(), table);
      ASSERT_EQ(warnings.size(), p.warned ? 1u : 0u) << p.name << (warnings.empty() ? "" : ": " + warnings[0].message);
      if (!p.warned) continue;
      EXPECT_EQ(warnings[0].field, "timezone") << p.name;
      EXPECT_EQ(warnings[0].blocks_setup, !p.zone) << p.name;
    }
  }
}

// Left empty, the zone is the computer's: the message says so and names the zone to choose.
TEST(TimeZoneFit, TheComputersZoneIsNamedWithThePlacesZone) {
  AppConfig config;
  config.location.latitude = 31.7683;
  config.location.longitude = 35.2137;
  // No zone is configured, so the UTC passed here is judged and the message speaks of this
  // computer's time zone.
  const auto warnings = compute_validation_warnings(config, kWinter, tz::ZoneRef::utc(), tz::shared_zone_table());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].message,
            "This computer's time zone UTC does not fit the location 31.7683, 35.2137: times would be wrong. Choose "
            "the place's time zone, such as Asia/Jerusalem.");
  EXPECT_NE(warnings[0].message_he.find("31.7683 צפון, 35.2137 מזרח"), std::string::npos) << warnings[0].message_he;
  // Nothing to judge by: no warning rather than a guess.
  EXPECT_THAT(compute_validation_warnings(config, kWinter, tz::ZoneRef::utc(), {}), testing::IsEmpty());
}

}  // namespace
}  // namespace kavlon::config
