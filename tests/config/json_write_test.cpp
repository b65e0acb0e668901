/*
 * Pins the JSON that a configuration is written as, in two steps: to_json_value builds a tree and
 * to_json_text turns it into text. The whole default configuration is compared with a hand-built
 * string, then other tests change chosen fields to show how special numbers, text, lists and enums
 * come out. Member names are in alphabetical order at every level, so a new field or changed
 * default must be entered in the expected text at its sorted place.
 */
#include "config/json_write.h"

#include <gtest/gtest.h>

#include <cmath>

#include "config/services.h"

namespace kavlon::config {
namespace {

// Adds the quotes but escapes nothing, so it suits only text without quotes, backslashes or
// control characters.
std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Written by hand from the documented defaults and member order; only the outside-service
// constants come from services.h.
std::string default_config_json() {
  // Used for both the payment gateway and the remote management service. The weather User-Agent
  // holds the same origin inside a longer string, so it is joined there without quotes of its own.
  const std::string origin = quoted(services::companion_origin);
  // The payment accounts share one shape and differ by default only in the enabled flag and the
  // picture path. The optional picture data is written as null when absent, not left out.
  const auto blank_account = [](bool enabled, std::string_view label, std::string_view picture) {
    return std::string("{\"account_label\":") + quoted(label) + ",\"enabled\":" + (enabled ? "true" : "false") +
           ",\"payment_url\":\"\",\"qr_image\":" + quoted(picture) + ",\"qr_image_data\":null}";
  };
  // Opacities are floats widened to double, so 0.86 is written as 0.8600000143051147 and 0.35 as
  // 0.3499999940395355, while the latitude is a double and stays 40.7128. Whole floating-point
  // values keep their ".0", as in 22.0. Hebrew is written as plain UTF-8, and only the quote
  // inside a word is escaped. The pieces join with nothing between them, so every comma must stand
  // in the literals.
  return std::string("{") +
         "\"alerts\":{\"sof_zman_ksh_enabled\":true,\"sof_zman_ksh_flash_hz\":2.0,\"sof_zman_ksh_lead_seconds\":300,"
         "\"sof_zman_ksh_sound_enabled\":true,\"sof_zman_ksh_sound_seconds\":10},"
         "\"branding\":{\"background_image\":null,\"background_opacity\":0.8600000143051147,\"logo_height\":22.0,"
         "\"logo_image\":null,\"logo_opacity\":0.3499999940395355,\"logo_position\":\"center\"},"
         "\"classes\":{\"items\":[{\"label_he\":\"חסידות\",\"time\":\"06:15\"},{\"label_he\":\"חסידות\",\"time\":\"07:05\"},"
         "{\"label_he\":\"שיעור רמב\\\"ם\",\"time\":\"19:00\"},{\"label_he\":\"שיעור\",\"time\":\"20:00\"}]},"
         "\"config_revision\":2,"
         "\"content\":{\"bottom_status_he\":\"\",\"daily_thought_he\":\"\",\"hayom_yom_en\":\"\",\"hayom_yom_he\":\"\","
         "\"jewish_history_he\":\"\",\"laws_and_customs_he\":\"\",\"mispalelim_he\":[],\"shiurei_limud_he\":\"\","
         "\"show_daily_thought_panel\":false,\"show_jewish_history_panel\":true,\"show_laws_and_customs_panel\":false,"
         "\"tehillim_he\":\"\",\"yom_chabad_he\":\"\"},"
         "\"datasets\":{\"day_raw_dir\":\"content/day_raw_2026-2029\",\"day_raw_enabled\":false,"
         "\"hayom_yom_dir\":\"content/hayomyom\",\"hayom_yom_enabled\":true},"
         "\"experimental\":{\"native_inline_fps\":12,\"native_inline_jpeg_quality\":6,\"native_inline_max_width\":960,"
         "\"native_inline_queue\":2,\"native_inline_repaint_ms\":33,\"web_embed_autoplay\":true,\"web_embed_enabled\":false,"
         "\"web_embed_kind\":\"streamvu_direct_hls\",\"web_embed_muted\":true,\"web_embed_preset\":\"live_770\","
         "\"web_embed_replace\":\"jewish_history\",\"web_embed_url\":" + quoted(services::live_770_url) + "},"
         "\"external_display\":{\"mode\":\"automatic\"},"
         "\"fullscreen\":true,"
         "\"location\":{\"elevation_meters\":10.0,\"israel\":false,\"latitude\":40.7128,\"longitude\":-74.006,"
         "\"name\":\"New York, NY\",\"zip_code\":\"\"},"
         "\"onboarding_completed\":false,"
         "\"overrides\":{\"dir\":\"content/days\",\"enabled\":true},"
         "\"payments\":{\"board_id\":\"main\",\"campaign_id\":\"general\",\"cash_app\":" +
         blank_account(true, "", "assets/payments/cash-app.png") + ",\"custom\":" + blank_account(false, "", "") +
         ",\"enabled\":false,\"gateway_base_url\":" + origin + ",\"gateway_enabled\":false,\"paypal\":" +
         blank_account(false, "", "") + ",\"replace\":\"jewish_history\",\"rotation_seconds\":10,"
         "\"track_impressions\":true,\"venmo\":" + blank_account(false, "", "") + ",\"zelle\":" +
         blank_account(true, "", "assets/payments/zelle.png") + "},"
         "\"remote_management\":{\"applied_revision\":0,\"board_id\":\"\",\"board_token\":\"\","
         "\"display_name\":\"Main Mivrale\",\"enabled\":false,\"poll_seconds\":30,\"protocol_version\":1,"
         "\"service_url\":" + origin + "},"
         "\"sample_mode\":false,"
         "\"services\":{\"maariv\":[\"17:50\",\"19:45\",\"21:30\"],\"mincha\":[\"17:00\"],\"rules\":[],"
         "\"shacharis\":[\"06:30\",\"07:00\",\"07:45\"]},"
         "\"ticker_text\":\"\","
         "\"timezone\":null,"
         "\"ui\":{\"font\":{\"custom_path\":\"\",\"preset\":\"noto_sans_hebrew\"},\"language\":\"hebrew\","
         "\"scroll_speed_multiplier\":0.5,\"theme\":\"heritage\"},"
         "\"weather\":{\"enabled\":false,\"max_periods\":14,\"refresh_minutes\":30,\"user_agent\":\"Kavlon/0.7.2 (+" +
         std::string(services::companion_origin) + ")\"},"
         "\"window_title\":\"Kavlon\","
         "\"zmanim\":{\"alos_minutes_before_sunrise\":90,\"candle_lighting_minutes_before_sunset\":18,"
         "\"motzaei_shabbat_minutes_after_sunset\":42,\"tefillin_minutes_before_sunrise\":52,"
         "\"tzeis_minutes_after_sunset\":30}}";
}

TEST(JsonWrite, DefaultConfigurationText) {
  // Compares text rather than parsed trees, so member order, spacing and number spelling all
  // count.
  EXPECT_EQ(to_json_text(to_json_value(AppConfig{})), default_config_json());
}

TEST(JsonWrite, FieldKinds) {
  AppConfig config;
  config.timezone = "Asia/Jerusalem";
  // JSON has no NaN or infinity. A float or a double holding one becomes null instead of text that
  // a parser would refuse.
  config.branding.logo_opacity = NAN;
  config.branding.logo_height = -INFINITY;
  config.location.latitude = INFINITY;
  config.location.longitude = 1e21;
  // The prefix has 22 characters, so the stored text must have 100022: long picture data is not
  // cut.
  config.payments.zelle.qr_image_data = "data:image/png;base64," + std::string(100000, 'A');
  // This is beyond both a signed 64-bit integer and the exact range of a double, so the digits
  // come out right only if the value stays unsigned all the way.
  config.remote_management.applied_revision = UINT64_MAX;
  ServiceRule rule;
  rule.offset_minutes = -15;
  // Friday is put before Sunday on purpose: the list keeps the given order, unlike object members,
  // which are sorted. Members of the rule not set here show their defaults in the expected text.
  rule.days = {ScheduleDay::friday, ScheduleDay::sunday};
  config.services.rules = {rule};
  config.experimental.web_embed_kind = WebEmbedKind::iframe;
  config.ticker_text = "a\"b\\c\nd\x01 \x7F";

  const auto value = to_json_value(config);
  EXPECT_EQ(value["timezone"], "Asia/Jerusalem");
  EXPECT_TRUE(value["branding"]["logo_opacity"].is_null());
  EXPECT_TRUE(value["branding"]["logo_height"].is_null());
  EXPECT_TRUE(value["location"]["latitude"].is_null());
  EXPECT_EQ(value["payments"]["zelle"]["qr_image_data"].get<std::string>().size(), 100022u);
  EXPECT_EQ(to_json_text(value["remote_management"]["applied_revision"]), "18446744073709551615");
  EXPECT_EQ(to_json_text(value["services"]["rules"]),
            "[{\"anchor\":\"sunset\",\"days\":[\"friday\",\"sunday\"],\"enabled\":true,\"offset_minutes\":-15,"
            "\"rounding\":\"nearest\",\"rounding_minutes\":5,\"service\":\"mincha\"}]");
  EXPECT_EQ(value["experimental"]["web_embed_kind"], "iframe");
  EXPECT_EQ(to_json_text(value["ticker_text"]), "\"a\\\"b\\\\c\\nd\\u0001 \x7F\"");
  // A large double is written with an exponent, not as 22 digits.
  EXPECT_EQ(to_json_text(value["location"]["longitude"]), "1e+21");
}

TEST(JsonWrite, InvalidUtf8IsReplacedNotThrown) {
  AppConfig config;
  // 0xFF can never begin a character, E2 82 lacks its third byte, ED A0 80 encodes a surrogate,
  // and F0 9F 98 80 is a valid character that must come through whole. The letters between them
  // show that good text next to a bad byte is kept.
  config.window_title = "ok\xFF" "x\xE2\x82" "y\xED\xA0\x80" "z\xF0\x9F\x98\x80";
  // A lead byte with nothing after it, placed in a list to show that elements are repaired as well
  // as plain members.
  config.content.mispalelim_he = {"\xC3"};
  // Two continuation bytes without a lead count as two errors, so two replacement characters come
  // out. This field is optional, which covers that path too.
  config.branding.background_image = "\x80\x80";
  std::string text;
  ASSERT_NO_THROW(text = to_json_text(to_json_value(config)));
  const auto value = to_json_value(config);
  // One U+FFFD per maximal invalid subpart; a surrogate's three bytes are three subparts.
  EXPECT_EQ(value["window_title"], "ok\xEF\xBF\xBDx\xEF\xBF\xBDy\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz\xF0\x9F\x98\x80");
  EXPECT_EQ(value["content"]["mispalelim_he"][0], "\xEF\xBF\xBD");
  EXPECT_EQ(value["branding"]["background_image"], "\xEF\xBF\xBD\xEF\xBF\xBD");
  // With its default settings dump throws on invalid UTF-8, so this passes only because the bytes
  // were already replaced while the tree was built.
  EXPECT_NO_THROW(value.dump());
}

TEST(JsonWrite, SectionMembersComeOutSorted) {
  // A section can be written alone, without the configuration around it.
  EXPECT_EQ(to_json_text(to_json_value(OverridesConfig{})), "{\"dir\":\"content/days\",\"enabled\":true}");
  const auto weather = to_json_value(WeatherConfig{});
  std::vector<std::string> keys;
  // Walks the tree itself, so the order is shown to hold there and not only in the text.
  for (auto it = weather.begin(); it != weather.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"enabled", "max_periods", "refresh_minutes", "user_agent"}));
  // A lone enum becomes a JSON string holding its name.
  EXPECT_EQ(to_json_value(ThemePreset::paper_light), "paper_light");
}

}  // namespace
}  // namespace kavlon::config
