#include "remote/config_from_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "config/json_write.h"

namespace kavlon::remote {
namespace {

using config::AppConfig;
using nlohmann::json;

// The fields of AppConfig in declaration order, as the array form takes them.
const char* const kAppConfigKeys[] = {
    "config_revision", "onboarding_completed", "window_title", "fullscreen", "sample_mode", "external_display",
    "ticker_text", "timezone", "location", "zmanim", "services", "classes", "ui", "overrides", "datasets",
    "weather", "branding", "payments", "remote_management", "alerts", "experimental", "content"};

Result<AppConfig> read(std::string_view text) { return config_from_json_value(json::parse(text)); }

TEST(ConfigFromJson, FailureTexts) {
  struct Case {
    const char* value;
    const char* error;
  };
  const Case cases[] = {
      {"null", "invalid type: null, expected struct AppConfig"},
      {R"({"location":null})", "invalid type: null, expected struct LocationConfig"},
      {R"({"location":{"latitude":true}})", "invalid type: boolean `true`, expected f64"},
      {R"({"alerts":{"sof_zman_ksh_lead_seconds":2.5}})", "invalid type: floating point `2.5`, expected u64"},
      {R"({"alerts":{"sof_zman_ksh_lead_seconds":300.0}})", "invalid type: floating point `300.0`, expected u64"},
      {R"({"remote_management":{"protocol_version":-1}})", "invalid value: integer `-1`, expected u8"},
      {R"({"remote_management":{"protocol_version":256}})", "invalid value: integer `256`, expected u8"},
      {R"({"services":{"rules":[{"rounding_minutes":4294967296}]}})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"zmanim":{"alos_minutes_before_sunrise":9223372036854775808}})",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"weather":{"max_periods":true}})", "invalid type: boolean `true`, expected usize"},
      {R"({"weather":{"max_periods":"x"}})", "invalid type: string \"x\", expected usize"},
      {R"({"experimental":{"native_inline_queue":-2}})", "invalid value: integer `-2`, expected usize"},
      {R"({"ui":{"theme":{}}})", "invalid value: map, expected map with a single key"},
      {R"({"ui":{"theme":{"forest":1}}})", "invalid type: integer `1`, expected unit"},
      {R"({"ui":{"language":1}})", "invalid type: integer `1`, expected string or map"},
      {R"({"ui":{"language":"English"}})", "unknown variant `English`, expected `hebrew` or `english`"},
      {R"({"ui":{"scroll_speed_multiplier":null}})", "invalid type: null, expected f32"},
      {R"({"services":{"shacharis":"06:30"}})", "invalid type: string \"06:30\", expected a sequence"},
      {R"({"services":{"rules":[{"days":["funday"]}]}})",
       "unknown variant `funday`, expected one of `sunday`, `monday`, `tuesday`, `wednesday`, `thursday`, "
       "`friday`, `saturday`"},
      {R"({"experimental":{"web_embed_kind":"hls"}})",
       "unknown variant `hls`, expected one of `i_frame`, `iframe`, `stream_vu_direct_hls`, `streamvu_direct_hls`"},
      {R"({"classes":{"items":[["06:00"]]}})", "invalid length 1, expected struct ClassItem with 2 elements"},
      {R"({"classes":{"items":[[]]}})", "invalid length 0, expected struct ClassItem with 2 elements"},
      {R"({"classes":{"items":[["06:00","a","b"]]}})", "invalid length 3, expected fewer elements in array"},
      {R"({"classes":{"items":[{}]}})", "missing field `time`"},
      {R"({"classes":{"items":[{"time":"06:00"}]}})", "missing field `label_he`"},
      {R"({"classes":{"items":[{"label_he":"x"}]}})", "missing field `time`"},
      {R"({"content":{"mispalelim_he":["a",1]}})", "invalid type: integer `1`, expected a string"},
      {R"({"fullscreen":"a\"b\\c\nd"})", "invalid type: string \"a\\\"b\\\\c\\nd\", expected a boolean"},
      // Several faults: the smallest key's is reported (alerts < zmanim), whatever the text's order.
      {R"({"zmanim":{"tzeis_minutes_after_sunset":"x"},"alerts":{"sof_zman_ksh_enabled":1}})",
       "invalid type: integer `1`, expected a boolean"},
      {R"({"window_title":5,"alerts":{"sof_zman_ksh_enabled":1}})", "invalid type: integer `1`, expected a boolean"},
      // A string that lands in a number of the remote-management section may be a credential.
      {R"({"remote_management":[true,"https://kavlon.example","Board","b1","tok","secret-token"]})",
       "invalid type: string \"<redacted>\", expected u64"},
  };
  for (const auto& c : cases) {
    auto r = read(c.value);
    ASSERT_FALSE(r) << c.value;
    EXPECT_EQ(r.error(), c.error) << c.value;
  }
}

TEST(ConfigFromJson, ArrayForm) {
  json full = json::array();
  const json defaults = config::to_json_value(AppConfig::defaults());
  for (const char* key : kAppConfigKeys) full.push_back(defaults.at(key));
  auto whole = config_from_json_value(full);
  ASSERT_TRUE(whole) << whole.error();
  EXPECT_EQ(*whole, AppConfig::defaults());

  full.push_back(1);
  auto too_long = config_from_json_value(full);
  ASSERT_FALSE(too_long);
  EXPECT_EQ(too_long.error(), "invalid length 23, expected fewer elements in array");

  // Nine elements: the first nine fields from the array, the other thirteen from the defaults.
  auto nine = read(R"([7,true,"Title",false,true,["device_only"],"Ticker","Asia/Jerusalem",["Here","",40,-74]])");
  ASSERT_TRUE(nine) << nine.error();
  AppConfig expected;
  expected.config_revision = 7;
  expected.onboarding_completed = true;
  expected.window_title = "Title";
  expected.fullscreen = false;
  expected.sample_mode = true;
  expected.external_display.mode = config::ExternalDisplayMode::device_only;
  expected.ticker_text = "Ticker";
  expected.timezone = "Asia/Jerusalem";
  expected.location = {"Here", "", 40.0, -74.0, 10.0, false};
  EXPECT_EQ(*nine, expected);
}

TEST(ConfigFromJson, ValuesThatRead) {
  struct Case {
    const char* value;
    std::function<void(AppConfig&)> expect;  // applied to the defaults, then compared
  };
  const Case cases[] = {
      {"{}", [](AppConfig&) {}},
      {"[]", [](AppConfig&) {}},
      {R"({"timezone":null,"branding":{"background_image":null}})", [](AppConfig&) {}},
      {R"({"timezone":"Europe/London","branding":{"logo_image":""}})",
       [](AppConfig& c) {
         c.timezone = "Europe/London";
         c.branding.logo_image = "";
       }},
      {R"({"alerts":{"sof_zman_ksh_flash_hz":3}})", [](AppConfig& c) { c.alerts.sof_zman_ksh_flash_hz = 3.0f; }},
      {R"({"zmanim":{"alos_minutes_before_sunrise":-5}})", [](AppConfig& c) { c.zmanim.alos_minutes_before_sunrise = -5; }},
      {R"({"remote_management":{"protocol_version":3}})", [](AppConfig& c) { c.remote_management.protocol_version = 3; }},
      {R"({"ui":{"theme":{"forest":null},"language":"english"}})",
       [](AppConfig& c) {
         c.ui.theme = config::ThemePreset::forest;
         c.ui.language = config::DisplayLanguage::english;
       }},
      {R"({"experimental":{"web_embed_kind":"i_frame","web_embed_preset":"770"}})",
       [](AppConfig& c) { c.experimental.web_embed_kind = config::WebEmbedKind::iframe; }},
      // The preset is not applied while reading: the address and kind stay the defaults'.
      {R"({"experimental":{"web_embed_preset":"custom"}})",
       [](AppConfig& c) { c.experimental.web_embed_preset = config::WebEmbedPreset::custom; }},
      {R"({"classes":{"items":[{"time":"06:00","label_he":"x","note":1}]}})",
       [](AppConfig& c) { c.classes.items = {{"06:00", "x"}}; }},
      {R"({"classes":{}})", [](AppConfig&) {}},
      {R"({"classes":{"items":[]}})", [](AppConfig& c) { c.classes.items.clear(); }},
      // A present account takes the blank account's values, not its namesake's default.
      {R"({"payments":{"venmo":{"payment_url":"https://venmo.com/u/x"}}})",
       [](AppConfig& c) { c.payments.venmo = {true, "", "https://venmo.com/u/x", "", std::nullopt}; }},
      {R"({"services":{"rules":[{}]}})", [](AppConfig& c) { c.services.rules = {config::ServiceRule{}}; }},
      {R"({"services":{"rules":[{"days":["friday",{"saturday":null}]}]}})",
       [](AppConfig& c) {
         c.services.rules = {config::ServiceRule{}};
         c.services.rules[0].days = {config::ScheduleDay::friday, config::ScheduleDay::saturday};
       }},
      // Keys that are no field are skipped, whatever they hold, other letter case included.
      {R"({"Location":null,"zzz":{"a":[1,{"b":null}]},"location":{"Latitude":"north"}})", [](AppConfig&) {}},
      {R"({"ui":{"scroll_speed_multiplier":1e300}})",
       [](AppConfig& c) { c.ui.scroll_speed_multiplier = std::numeric_limits<float>::infinity(); }},
      {R"({"ui":{"scroll_speed_multiplier":-1e300}})",
       [](AppConfig& c) { c.ui.scroll_speed_multiplier = -std::numeric_limits<float>::infinity(); }},
      {R"({"ui":{"scroll_speed_multiplier":16777217}})", [](AppConfig& c) { c.ui.scroll_speed_multiplier = 16777216.0f; }},
      {R"({"remote_management":{"applied_revision":18446744073709551615}})",
       [](AppConfig& c) { c.remote_management.applied_revision = 18446744073709551615ull; }},
  };
  for (const auto& c : cases) {
    auto r = read(c.value);
    ASSERT_TRUE(r) << c.value << ": " << r.error();
    AppConfig expected;
    c.expect(expected);
    EXPECT_EQ(*r, expected) << c.value;
  }
}

TEST(ConfigFromJson, WhatTheBoardWritesReadsBack) {
  AppConfig changed;
  changed.timezone = "America/Chicago";
  changed.location = {"Chicago, IL", "60601", 41.8781, -87.6298, 181.5, false};
  changed.zmanim.candle_lighting_minutes_before_sunset = 40;
  changed.services.rules = {config::ServiceRule{false, config::ServiceKind::maariv, config::ScheduleAnchor::tzeis, 5,
                                                config::ScheduleRounding::up, 10, {config::ScheduleDay::monday}}};
  changed.ui.theme = config::ThemePreset::paper_light;
  changed.ui.font = {config::FontPreset::custom, "assets/fonts/David.ttf"};
  changed.branding.background_image = "data:image/png;base64,AAAA";
  changed.branding.logo_opacity = 0.1f;
  changed.payments.zelle.qr_image_data = "data:image/jpeg;base64,/9j/";
  changed.remote_management.board_token = std::string(48, 't');
  changed.experimental.apply_preset(config::WebEmbedPreset::kotel);
  changed.experimental.native_inline_jpeg_quality = 255;
  changed.content.mispalelim_he = {"אברהם", "שרה"};
  for (const AppConfig& original : {AppConfig::defaults(), changed}) {
    auto back = config_from_json_value(config::to_json_value(original));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, original);
  }
}

TEST(ConfigFromJson, NestedRecordsReadAlone) {
  auto location = config_record_from_json_value<config::LocationConfig>(json::parse(R"(["Here","",40,-74])"));
  ASSERT_TRUE(location) << location.error();
  EXPECT_EQ(*location, (config::LocationConfig{"Here", "", 40.0, -74.0, 10.0, false}));
  auto item = config_record_from_json_value<config::ClassItem>(json::parse(R"(["06:00","x"])"));
  ASSERT_TRUE(item) << item.error();
  EXPECT_EQ(*item, (config::ClassItem{"06:00", "x"}));
}

}  // namespace
}  // namespace kavlon::remote
