/*
 * Checks a configuration and collects what is wrong with it as a list of issues, each tied to a
 * field. The error pass runs its checks one after another without stopping at the first failure,
 * so the order of the checks is the order of the messages. The warning pass compares the time zone
 * in force with the zones near the location, and gives up early when the zone name or the
 * coordinates are already errors. The AppConfig methods at the end run one pass each and keep only
 * the English sentences.
 */
#include "config/validation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/numbers.h"
#include "base/shown_value.h"
#include "base/white_space.h"
#include "config/app_config.h"
#include "config/fields.h"
#include "config/payment_links.h"
#include "config/time_of_day.h"
#include "net/url.h"
#include "tz/tz.h"
#include "tz/zone_table.h"

namespace kavlon::config {
namespace {

using Issues = std::vector<ValidationIssue>;

// The isfinite test rejects NaN and both infinities before the range is asked. Value and range
// must have the same floating type, since T is deduced from both; integer fields call contains
// directly.
template <class T>
  requires std::is_floating_point_v<T>
bool finite_within(T value, FieldRange<T> range) {
  return std::isfinite(value) && range.contains(value);
}

// Takes the field before the message, the reverse of their order in ValidationIssue. The Hebrew
// text stays empty and blocks_setup keeps its default of false.
void add(Issues& out, std::string field, std::string message) { out.push_back({std::move(message), {}, std::move(field)}); }

// Length and characters are judged after trimming, so blanks around an ID are accepted but one
// inside it is not. The ranges cover ASCII only and do not depend on the locale: a letter such as
// é fails.
bool is_valid_link_id(std::string_view id) {
  const std::string_view trimmed = trim_white_space(id);
  if (trimmed.empty() || trimmed.size() > 64) return false;
  for (char c : trimmed) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// `list` is the name shown in the sentence, `field` the key path. Every bad entry adds its own
// issue, so one field can appear several times in the result.
void check_fixed_times(const std::vector<std::string>& times, std::string_view list, std::string_view field,
                       Issues& out) {
  for (const std::string& entry : times) {
    if (!parse_time_of_day(entry)) {
      add(out, std::string(field), std::string(list) + " time \"" + shown_value(entry) + "\" must use HH:MM (24-hour).");
    }
  }
}

// Called only while the payment panel is enabled. The gateway settings are checked only when the
// gateway is on, but the links of disabled accounts are checked too.
void check_payments(const PaymentsConfig& payments, Issues& out) {
  // The bounds in the message are plain text, here and in the other range checks, so a changed
  // limit in config/fields.h needs its sentence changed as well.
  if (!limits::rotation_seconds.contains(payments.rotation_seconds)) {
    add(out, "payments.rotation_seconds", "Payment QR rotation must be between 1 and 300 seconds.");
  }
  bool any_enabled = false;
  for (PaymentMethod method : all_payment_methods) {
    any_enabled = any_enabled || payment_account(payments, method).enabled;
  }
  if (!any_enabled) {
    add(out, "payments", "Enable at least one payment method when the payment panel is enabled.");
  }
  if (payments.gateway_enabled) {
    // The error text of payment_gateway_origin is used unchanged as the message, so it has to read
    // as a full sentence.
    if (auto origin = payment_gateway_origin(payments.gateway_base_url); !origin) {
      add(out, "payments.gateway_base_url", origin.error());
    }
    if (!is_valid_link_id(payments.board_id)) {
      add(out, "payments.board_id", "Payment board ID must contain 1-64 letters, numbers, hyphens, or underscores.");
    }
    if (!is_valid_link_id(payments.campaign_id)) {
      add(out, "payments.campaign_id",
          "Payment campaign ID must contain 1-64 letters, numbers, hyphens, or underscores.");
    }
  }
  for (PaymentMethod method : all_payment_methods) {
    const PaymentAccountConfig& account = payment_account(payments, method);
    const std::string label(payment_method_label(method));
    const std::string field = "payments." + std::string(payment_method_slug(method));
    // An imported picture is shown as imported, so the link behind it does not matter.
    if (account.qr_image_data && !is_blank(*account.qr_image_data)) continue;
    // There are three outcomes: an error, success without a payload, and success with one. The
    // first two both leave the account with nothing to show.
    const auto payload = payment_display_payload(method, account, payments);
    const bool no_payload = !payload || !payload->has_value();
    // A disabled account may be left empty. An enabled one passes with either a picture or a
    // payload.
    if (account.enabled && is_blank(account.qr_image) && no_payload) {
      add(out, field, label + " needs a payment URL or an official QR image.");
    }
    // Reported even for a disabled account or one with a picture. An enabled account with a
    // failing link and no picture therefore gets two issues on the same field.
    if (!payload) add(out, field, label + " " + payload.error());
  }
}

}  // namespace

bool is_known_time_zone_name(std::string_view name) { return tz::is_known_zone(name); }

// Parts with an enabling switch, such as weather, alerts and remote management, are checked only
// while they are on. A bad value in a part that is off goes unreported until it is switched on.
std::vector<ValidationIssue> compute_validation_issues(const AppConfig& c) {
  Issues out;

  if (!finite_within(c.location.latitude, limits::latitude)) {
    add(out, "location.latitude", "Latitude must be between -90 and 90.");
  }
  if (!finite_within(c.location.longitude, limits::longitude)) {
    add(out, "location.longitude", "Longitude must be between -180 and 180.");
  }
  if (!finite_within(c.location.elevation_meters, limits::elevation_meters)) {
    add(out, "location.elevation_meters", "Elevation must be between -500 and 9000 meters.");
  }
  // An unset time zone is no error: the computer's own zone is then in force, and the warnings
  // judge that one.
  if (c.timezone && !is_known_time_zone_name(*c.timezone)) {
    add(out, "timezone", "Invalid timezone: \"" + shown_value(*c.timezone) + "\" (example: America/New_York).");
  }

  // Ties each offset to its name in the message and its key path, so the five share one range
  // test. A new offset with the same limits needs only a row here.
  struct Offset {
    std::int64_t minutes;
    const char* name;
    const char* field;
  };
  const ZmanimConfig& z = c.zmanim;
  const Offset offsets[] = {
      {z.alos_minutes_before_sunrise, "Alos offset", "zmanim.alos_minutes_before_sunrise"},
      {z.tefillin_minutes_before_sunrise, "Tefillin offset", "zmanim.tefillin_minutes_before_sunrise"},
      {z.tzeis_minutes_after_sunset, "Tzeis offset", "zmanim.tzeis_minutes_after_sunset"},
      {z.motzaei_shabbat_minutes_after_sunset, "Motzaei Shabbos offset", "zmanim.motzaei_shabbat_minutes_after_sunset"},
      {z.candle_lighting_minutes_before_sunset, "Candle-lighting offset", "zmanim.candle_lighting_minutes_before_sunset"},
  };
  for (const Offset& o : offsets) {
    if (!limits::zmanim_offset_minutes.contains(o.minutes)) {
      add(out, o.field, std::string(o.name) + " must be between 0 and 300 minutes.");
    }
  }

  check_fixed_times(c.services.shacharis, "Shacharis", "services.shacharis", out);
  check_fixed_times(c.services.mincha, "Mincha", "services.mincha", out);
  check_fixed_times(c.services.maariv, "Maariv", "services.maariv", out);
  // Every item reports the same field, "classes.items", so the message quotes the time and the
  // label to tell which one is meant.
  for (const ClassItem& item : c.classes.items) {
    if (!parse_time_of_day(item.time)) {
      add(out, "classes.items", "Shiur time \"" + shown_value(item.time) + "\" for \"" + shown_value(item.label_he) +
                                 "\" must use HH:MM (24-hour).");
    }
  }

  bool any_rule_enabled = false;
  for (const ServiceRule& rule : c.services.rules) any_rule_enabled = any_rule_enabled || rule.enabled;
  // Entries are counted whether or not their times parse: a list with one bad time gets the format
  // error above, not this one as well.
  if (c.services.shacharis.empty() && c.services.mincha.empty() && c.services.maariv.empty() && !any_rule_enabled) {
    add(out, "services", "At least one fixed tefillah time or enabled automatic rule is required.");
  }
  // Disabled rules are checked too. Messages count from 1, so the rule at index 0 is "Tefillah
  // rule 1".
  for (std::size_t i = 0; i < c.services.rules.size(); ++i) {
    const ServiceRule& rule = c.services.rules[i];
    const std::string n = std::to_string(i + 1);
    if (!limits::rule_offset_minutes.contains(rule.offset_minutes)) {
      add(out, "services.rules", "Tefillah rule " + n + " offset must be between -720 and 720 minutes.");
    }
    // Without rounding the increment has no effect, so whatever value is left in it is accepted.
    if (rule.rounding != ScheduleRounding::none && !limits::rule_rounding_minutes.contains(rule.rounding_minutes)) {
      add(out, "services.rules", "Tefillah rule " + n + " rounding increment must be between 1 and 60 minutes.");
    }
  }

  if (!finite_within(c.ui.scroll_speed_multiplier, limits::scroll_speed_multiplier)) {
    add(out, "ui.scroll_speed_multiplier", "Scroll speed multiplier must be between 0.1 and 3.0.");
  }

  if (c.weather.enabled) {
    const std::string_view agent = trim_white_space(c.weather.user_agent);
    // Rejects a blank agent and one that has "set contact", in lower case, anywhere in it.
    if (agent.empty() || agent.find("set contact") != std::string_view::npos) {
      add(out, "weather.user_agent", "Weather User-Agent must include real operator contact information.");
    }
    // Only a lower bound: a long interval is accepted.
    if (c.weather.refresh_minutes < limits::weather_min_refresh_minutes) {
      add(out, "weather.refresh_minutes", "Weather refresh interval must be at least one minute.");
    }
    if (!limits::weather_max_periods.contains(c.weather.max_periods)) {
      add(out, "weather.max_periods", "Weather forecast periods must be between 2 and 40.");
    }
  }

  // Here and for the dataset directories only a blank path is an error. Whether the directory
  // exists is not looked at, which keeps this function free of disk access.
  if (c.overrides.enabled && is_blank(c.overrides.dir)) {
    add(out, "overrides.dir", "Overrides directory cannot be empty when overrides are enabled.");
  }
  if (c.datasets.hayom_yom_enabled && is_blank(c.datasets.hayom_yom_dir)) {
    add(out, "datasets.hayom_yom_dir", "Hayom Yom dataset directory cannot be empty when the dataset is enabled.");
  }
  if (c.datasets.day_raw_enabled && is_blank(c.datasets.day_raw_dir)) {
    add(out, "datasets.day_raw_dir", "Raw day dataset directory cannot be empty when the dataset is enabled.");
  }

  if (c.alerts.sof_zman_ksh_enabled) {
    if (!limits::alert_lead_seconds.contains(c.alerts.sof_zman_ksh_lead_seconds)) {
      add(out, "alerts.sof_zman_ksh_lead_seconds", "Sof Zman Shema alert lead must be between 1 and 3600 seconds.");
    }
    if (!finite_within(c.alerts.sof_zman_ksh_flash_hz, limits::alert_flash_hz)) {
      add(out, "alerts.sof_zman_ksh_flash_hz", "Sof Zman Shema flash rate must be between 0.25 and 10 Hz.");
    }
    // Only an upper bound, so zero seconds is accepted.
    if (c.alerts.sof_zman_ksh_sound_seconds > limits::alert_max_sound_seconds) {
      add(out, "alerts.sof_zman_ksh_sound_seconds", "Sof Zman Shema sound duration cannot exceed 120 seconds.");
    }
  }

  if (c.experimental.web_embed_enabled && is_blank(c.experimental.web_embed_url)) {
    add(out, "experimental.web_embed_url", "Live stream URL cannot be empty while embedding is enabled.");
  }

  const RemoteManagementConfig& rm = c.remote_management;
  if (rm.enabled) {
    const auto url = net::parse_url(trim_white_space(rm.service_url));
    // The parse result is tested first, as the origin test reads through it. An unreadable URL and
    // a readable one that is no HTTPS origin give the same message.
    if (!url || !net::is_https_origin(*url)) {
      add(out, "remote_management.service_url", "Remote management service must be an HTTPS origin.");
    }
    if (!limits::poll_seconds.contains(rm.poll_seconds)) {
      add(out, "remote_management.poll_seconds", "Remote management polling must be between 15 and 3600 seconds.");
    }
    if (!limits::protocol_version.contains(rm.protocol_version)) {
      add(out, "remote_management.protocol_version", "Remote management protocol must be version 1 or 2.");
    }
  }

  if (c.payments.enabled) check_payments(c.payments, out);
  return out;
}

namespace {

// A zone's offsets from UTC in mid-January and mid-July of a year: winter and summer on
// either side of the equator.
std::pair<std::chrono::seconds, std::chrono::seconds> january_and_july_offsets(tz::ZoneRef zone,
                                                                               std::chrono::year year) {
  using namespace std::chrono;
  // Two dates are needed because zones may agree in one season only: Denver and Phoenix are both 7
  // hours behind UTC in January, but in July Denver is 6 behind and Phoenix still 7. Comparing
  // offsets instead of names lets differently named zones with the same time match.
  return {tz::to_local(zone, sys_days(year / January / 15) + hours(12)).utc_offset,
          tz::to_local(zone, sys_days(year / July / 15) + hours(12)).utc_offset};
}

bool is_place(double latitude, double longitude) {
  return finite_within(latitude, limits::latitude) && finite_within(longitude, limits::longitude);
}

// `zone` keeps the time of one of `near` (none: nothing to judge by) in the year of `at`.
bool keeps_time_of(tz::ZoneRef zone, const std::vector<const tz::ZoneTableEntry*>& near, std::chrono::sys_seconds at) {
  if (near.empty()) return true;
  // The year is that of the UTC date of `at`, and the same year is used for both sides of the
  // comparison.
  const std::chrono::year year = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(at)).year();
  const auto offsets = january_and_july_offsets(zone, year);
  for (const tz::ZoneTableEntry* entry : near) {
    // A table row whose name the zone database does not have is passed over, and the next one is
    // tried.
    const auto found = tz::find_zone(entry->name);
    if (found && january_and_july_offsets(*found, year) == offsets) return true;
  }
  return false;
}

}  // namespace

// Adds at most one warning. The early returns come in a needed order: the name test must precede
// the zone lookup, and the coordinate test the search for nearby zones.
std::vector<ValidationIssue> compute_validation_warnings(const AppConfig& c, std::chrono::sys_seconds now,
                                                         tz::ZoneRef computer_zone,
                                                         std::span<const tz::ZoneTableEntry> zones) {
  std::vector<ValidationIssue> out;
  // An unknown configured name is an error already; the computer's zone would stand in for it
  // and be judged in its place.
  if (c.timezone && !is_known_time_zone_name(*c.timezone)) return out;
  const double latitude = c.location.latitude;
  const double longitude = c.location.longitude;
  if (!is_place(latitude, longitude)) return out;  // validation reports it
  // The lookup is dereferenced without a test, which relies on the return above for names that are
  // not known.
  const tz::ZoneRef zone = c.timezone ? *tz::find_zone(*c.timezone) : computer_zone;
  const std::vector<const tz::ZoneTableEntry*> near = tz::zones_near(zones, latitude, longitude);
  // keeps_time_of is true for an empty list, so past this line `near` has at least one entry;
  // near.front() further down depends on that.
  if (keeps_time_of(zone, near, now)) return out;

  const std::string zone_text(c.timezone ? std::string_view(*c.timezone) : zone.name());
  const std::string place = format_coordinate(latitude) + ", " + format_coordinate(longitude);
  // In a right-to-left line a minus sign drifts to the far side of its number, so the Hebrew
  // names the hemispheres instead of signing the degrees.
  const std::string place_he = format_coordinate(std::fabs(latitude)) + (latitude < 0 ? " דרום, " : " צפון, ") +
                               format_coordinate(std::fabs(longitude)) + (longitude < 0 ? " מערב" : " מזרח");
  if (c.timezone) {
    // The fourth member is left out, so blocks_setup stays false and the owner's own choice does
    // not hold up the setup.
    out.push_back({"The time zone " + zone_text + " does not fit the location " + place + ": times would be wrong.",
                   "אזור הזמן " + zone_text + " אינו מתאים למיקום " + place_he + ": הזמנים יהיו שגויים.",
                   "timezone"});
    return out;
  }
  // Nobody chose the computer's zone: the owner is told which zone to choose instead.
  const std::string& nearest = near.front()->name;
  // The closing `true` is blocks_setup.
  out.push_back({"This computer's time zone " + zone_text + " does not fit the location " + place +
                     ": times would be wrong. Choose the place's time zone, such as " + nearest + ".",
                 "אזור הזמן של המחשב, " + zone_text + ", אינו מתאים למיקום " + place_he +
                     ": הזמנים יהיו שגויים. יש לבחור את אזור הזמן של המקום, למשל " + nearest + ".",
                 "timezone", true});
  return out;
}

std::vector<ValidationIssue> compute_validation_warnings(const AppConfig& c, std::chrono::sys_seconds now) {
  return compute_validation_warnings(c, now, tz::local_zone(), tz::shared_zone_table());
}

namespace {

// Takes the issues by value so that their messages can be moved out. The field, the Hebrew and
// blocks_setup are dropped, so a caller needing those must use the compute_ functions.
std::vector<std::string> messages_of(std::vector<ValidationIssue> issues) {
  std::vector<std::string> out;
  out.reserve(issues.size());
  for (ValidationIssue& i : issues) out.push_back(std::move(i.message));
  return out;
}

}  // namespace

std::vector<std::string> AppConfig::validation_errors() const { return messages_of(compute_validation_issues(*this)); }

std::vector<std::string> AppConfig::validation_warnings() const {
  // The system clock is finer than the whole seconds the check takes, hence the explicit cast.
  const auto now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
  return messages_of(compute_validation_warnings(*this, now));
}

}  // namespace kavlon::config
