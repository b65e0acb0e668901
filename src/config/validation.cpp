#include "config/validation.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/white_space.h"
#include "config/app_config.h"
#include "config/payment_links.h"
#include "config/time_of_day.h"
#include "net/url.h"
#include "tz/tz.h"

namespace kavlon::config {
namespace {

bool finite_within(double value, double low, double high) {
  return std::isfinite(value) && value >= low && value <= high;
}

bool finite_within(float value, float low, float high) {
  return std::isfinite(value) && value >= low && value <= high;
}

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

void check_fixed_times(const std::vector<std::string>& times, std::string_view list,
                       std::vector<std::string>& out) {
  for (const std::string& entry : times) {
    if (!parse_time_of_day(entry)) {
      out.push_back(std::string(list) + " time \"" + entry + "\" must use HH:MM (24-hour).");
    }
  }
}

void check_payments(const PaymentsConfig& payments, std::vector<std::string>& out) {
  if (payments.rotation_seconds == 0 || payments.rotation_seconds > 300) {
    out.emplace_back("Payment QR rotation must be between 1 and 300 seconds.");
  }
  bool any_enabled = false;
  for (PaymentMethod method : all_payment_methods) {
    any_enabled = any_enabled || payment_account(payments, method).enabled;
  }
  if (!any_enabled) {
    out.emplace_back("Enable at least one payment method when the payment panel is enabled.");
  }
  if (payments.gateway_enabled) {
    if (auto origin = payment_gateway_origin(payments.gateway_base_url); !origin) {
      out.push_back(origin.error());
    }
    if (!is_valid_link_id(payments.board_id)) {
      out.emplace_back(
          "Payment board ID must contain 1-64 letters, numbers, hyphens, or underscores.");
    }
    if (!is_valid_link_id(payments.campaign_id)) {
      out.emplace_back(
          "Payment campaign ID must contain 1-64 letters, numbers, hyphens, or underscores.");
    }
  }
  for (PaymentMethod method : all_payment_methods) {
    const PaymentAccountConfig& account = payment_account(payments, method);
    const std::string label(payment_method_label(method));
    // An imported picture is shown as imported, so the link behind it does not matter.
    if (account.qr_image_data && !is_blank(*account.qr_image_data)) continue;
    const auto payload = payment_display_payload(method, account, payments);
    const bool no_payload = !payload || !payload->has_value();
    if (account.enabled && is_blank(account.qr_image) && no_payload) {
      out.push_back(label + " needs a payment URL or an official QR image.");
    }
    if (!payload) out.push_back(label + " " + payload.error());
  }
}

}  // namespace

bool is_known_time_zone_name(std::string_view name) { return tz::is_known_zone(name); }

std::vector<std::string> AppConfig::validation_errors() const {
  std::vector<std::string> out;

  if (!finite_within(std::fabs(location.latitude), 0.0, 90.0)) {
    out.emplace_back("Latitude must be between -90 and 90.");
  }
  if (!finite_within(std::fabs(location.longitude), 0.0, 180.0)) {
    out.emplace_back("Longitude must be between -180 and 180.");
  }
  if (!finite_within(location.elevation_meters, -500.0, 9000.0)) {
    out.emplace_back("Elevation must be between -500 and 9000 meters.");
  }
  if (timezone && !is_known_time_zone_name(*timezone)) {
    out.push_back("Invalid timezone: \"" + *timezone + "\" (example: America/New_York).");
  }

  const std::pair<std::int64_t, const char*> offsets[] = {
      {zmanim.alos_minutes_before_sunrise, "Alos offset"},
      {zmanim.tefillin_minutes_before_sunrise, "Tefillin offset"},
      {zmanim.tzeis_minutes_after_sunset, "Tzeis offset"},
      {zmanim.motzaei_shabbat_minutes_after_sunset, "Motzaei Shabbos offset"},
      {zmanim.candle_lighting_minutes_before_sunset, "Candle-lighting offset"},
  };
  for (auto [minutes, name] : offsets) {
    if (minutes < 0 || minutes > 300) {
      out.push_back(std::string(name) + " must be between 0 and 300 minutes.");
    }
  }

  check_fixed_times(services.shacharis, "Shacharis", out);
  check_fixed_times(services.mincha, "Mincha", out);
  check_fixed_times(services.maariv, "Maariv", out);
  for (const ClassItem& item : classes.items) {
    if (!parse_time_of_day(item.time)) {
      out.push_back("Shiur time \"" + item.time + "\" for \"" + item.label_he +
                    "\" must use HH:MM (24-hour).");
    }
  }

  bool any_rule_enabled = false;
  for (const ServiceRule& rule : services.rules) any_rule_enabled = any_rule_enabled || rule.enabled;
  if (services.shacharis.empty() && services.mincha.empty() && services.maariv.empty() &&
      !any_rule_enabled) {
    out.emplace_back("At least one fixed tefillah time or enabled automatic rule is required.");
  }
  for (std::size_t i = 0; i < services.rules.size(); ++i) {
    const ServiceRule& rule = services.rules[i];
    const std::string n = std::to_string(i + 1);
    if (rule.offset_minutes < -720 || rule.offset_minutes > 720) {
      out.push_back("Tefillah rule " + n + " offset must be between -720 and 720 minutes.");
    }
    if (rule.rounding != ScheduleRounding::none &&
        (rule.rounding_minutes < 1 || rule.rounding_minutes > 60)) {
      out.push_back("Tefillah rule " + n +
                    " rounding increment must be between 1 and 60 minutes.");
    }
  }

  if (!finite_within(ui.scroll_speed_multiplier, 0.1f, 3.0f)) {
    out.emplace_back("Scroll speed multiplier must be between 0.1 and 3.0.");
  }

  if (weather.enabled) {
    const std::string_view agent = trim_white_space(weather.user_agent);
    if (agent.empty() || agent.find("set contact") != std::string_view::npos) {
      out.emplace_back("Weather User-Agent must include real operator contact information.");
    }
    if (weather.refresh_minutes == 0) {
      out.emplace_back("Weather refresh interval must be at least one minute.");
    }
    if (weather.max_periods < 2 || weather.max_periods > 40) {
      out.emplace_back("Weather forecast periods must be between 2 and 40.");
    }
  }

  if (overrides.enabled && is_blank(overrides.dir)) {
    out.emplace_back("Overrides directory cannot be empty when overrides are enabled.");
  }
  if (datasets.hayom_yom_enabled && is_blank(datasets.hayom_yom_dir)) {
    out.emplace_back("Hayom Yom dataset directory cannot be empty when the dataset is enabled.");
  }
  if (datasets.day_raw_enabled && is_blank(datasets.day_raw_dir)) {
    out.emplace_back("Raw day dataset directory cannot be empty when the dataset is enabled.");
  }

  if (alerts.sof_zman_ksh_enabled) {
    if (alerts.sof_zman_ksh_lead_seconds == 0 || alerts.sof_zman_ksh_lead_seconds > 3600) {
      out.emplace_back("Sof Zman Shema alert lead must be between 1 and 3600 seconds.");
    }
    if (!finite_within(alerts.sof_zman_ksh_flash_hz, 0.25f, 10.0f)) {
      out.emplace_back("Sof Zman Shema flash rate must be between 0.25 and 10 Hz.");
    }
    if (alerts.sof_zman_ksh_sound_seconds > 120) {
      out.emplace_back("Sof Zman Shema sound duration cannot exceed 120 seconds.");
    }
  }

  if (experimental.web_embed_enabled && is_blank(experimental.web_embed_url)) {
    out.emplace_back("Live stream URL cannot be empty while embedding is enabled.");
  }

  if (remote_management.enabled) {
    const auto url = net::parse_url(trim_white_space(remote_management.service_url));
    if (!url || !net::is_https_origin(*url)) out.emplace_back("Remote management service must be an HTTPS origin.");
    if (remote_management.poll_seconds < 15 || remote_management.poll_seconds > 3600) {
      out.emplace_back("Remote management polling must be between 15 and 3600 seconds.");
    }
    if (remote_management.protocol_version != 1 && remote_management.protocol_version != 2) {
      out.emplace_back("Remote management protocol must be version 1 or 2.");
    }
  }

  if (payments.enabled) check_payments(payments, out);
  return out;
}

}  // namespace kavlon::config
