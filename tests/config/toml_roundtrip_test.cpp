/*
 * Checks that settings survive being written as TOML and read again, in the pretty and the compact
 * layout. One helper compares bytes, which also works for NaN, while other tests compare whole
 * configurations or single fields. Inputs range from the defaults through one hand-built extreme
 * case and seeded random ones to short hand-typed fragments. The random test keeps its floats
 * finite because it relies on equality.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "config/toml_write.h"

using namespace kavlon::config;

namespace {

// write -> read -> write must give the same bytes, in both layouts.
void expect_stable(const AppConfig& c, const char* what) {
  // ASSERT_TRUE returns from this helper only, so a failed read skips the remaining layout while
  // the calling test runs on and must check its own parsed result.
  for (auto layout : {TomlLayout::pretty, TomlLayout::compact}) {
    const std::string first = write_toml(c, layout).value();
    auto back = AppConfig::from_toml_str(first);
    ASSERT_TRUE(back.ok()) << what << "\n" << back.error() << "\n" << first;
    EXPECT_EQ(write_toml(*back, layout).value(), first) << what;
  }
}

// NaN compares unequal even to itself, so tests using this result compare written text, single
// fields, or sections that hold no NaN.
AppConfig stress_config() {
  const auto u64max = std::numeric_limits<std::uint64_t>::max();
  AppConfig c;
  c.config_revision = u64max;
  c.onboarding_completed = true;
  c.window_title = "Title with \"quotes\" and 'single' and \\backslash\\";
  c.ticker_text = "line one\nline two\r\nCR\ralone\ttab \x01\x1F\x7F end";
  c.timezone = "Asia/Jerusalem";
  c.location.name = "ירושלים עיה\"ק";
  c.location.zip_code = "'''\"\"\"";
  c.location.latitude = std::numeric_limits<double>::quiet_NaN();
  c.location.longitude = -std::numeric_limits<double>::infinity();
  c.location.elevation_meters = std::numeric_limits<double>::denorm_min();
  // The minimum has no positive counterpart in int64_t, so parsing the digits first and negating
  // afterwards would overflow.
  c.zmanim.alos_minutes_before_sunrise = std::numeric_limits<std::int64_t>::min();
  c.zmanim.tefillin_minutes_before_sunrise = std::numeric_limits<std::int64_t>::max();
  c.services.shacharis = {"06:00", "it's", "say \"x\"", "a\\b", "\n", ""};
  c.services.mincha = {};
  ServiceRule r;
  r.enabled = false;
  r.offset_minutes = -720;
  r.rounding = ScheduleRounding::none;
  r.rounding_minutes = std::numeric_limits<std::uint32_t>::max();
  r.days = {ScheduleDay::saturday, ScheduleDay::sunday};
  c.services.rules = {r, ServiceRule{}};
  c.classes.items = {{"21:00", "שיעור\nבגמרא"}, {"\"\"\"", "'''"}};
  c.ui.language = DisplayLanguage::english;
  c.ui.theme = ThemePreset::paper_light;
  c.ui.font = {FontPreset::custom, "C:\\fonts\\x.ttf"};
  c.ui.scroll_speed_multiplier = std::numeric_limits<float>::denorm_min();
  c.weather.refresh_minutes = u64max;
  c.weather.max_periods = 0;
  // An optional set to an empty string differs from an unset one: the first is written as a line,
  // the second is omitted.
  c.branding.background_image = "";
  c.branding.background_opacity = -std::numeric_limits<float>::quiet_NaN();
  c.branding.logo_image = "data:image/png;base64,AAAA";
  c.branding.logo_opacity = std::numeric_limits<float>::infinity();
  c.branding.logo_height = FLT_MAX;
  c.payments.zelle.qr_image_data = "data:image/png;base64," + std::string(300, 'Q');
  c.payments.custom.account_label = "tab\there";
  c.remote_management.board_token = "tok\"en'\\";
  c.remote_management.applied_revision = u64max;
  c.remote_management.protocol_version = 255;
  // 0.1 has no exact binary form; printing this float through double would give digits like
  // 0.10000000149 instead of 0.1.
  c.alerts.sof_zman_ksh_flash_hz = 0.1f;
  c.experimental.apply_preset(WebEmbedPreset::kotel);
  // Set after the preset so that apply_preset cannot overwrite these two values.
  c.experimental.native_inline_jpeg_quality = 255;
  c.experimental.native_inline_queue = u64max;
  c.content.mispalelim_he = {"א", "ב\"ג", ""};
  // The length is passed because the constructor would otherwise stop at the NUL after three
  // characters: 3 + 1 + 6 = 10.
  c.content.hayom_yom_en = std::string("nul\0inside", 10);
  c.content.daily_thought_he = "ends with quote\"";
  // In a multi-line string these last two quotes touch the closing delimiter, giving five in a
  // row, which TOML reads as two of text and three of delimiter.
  c.content.laws_and_customs_he = "ends with two quotes and newline\n\"\"";
  c.content.tehillim_he = "it's multi\nline '''";
  return c;
}

}  // namespace

TEST(TomlRoundTrip, DefaultReadsBackEqual) {
  for (auto layout : {TomlLayout::pretty, TomlLayout::compact}) {
    auto back = AppConfig::from_toml_str(write_toml(AppConfig{}, layout).value());
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, AppConfig{});
  }
}

TEST(TomlRoundTrip, ReferenceDocumentReadsAsDefault) {
  std::ifstream in(std::string(KAVLON_TEST_DATA) + "/config/default_pretty.toml", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  auto c = AppConfig::from_toml_bytes(ss.str());
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_EQ(*c, AppConfig{});
}

TEST(TomlRoundTrip, StressConfigurationIsByteStable) {
  const AppConfig c = stress_config();
  expect_stable(c, "stress");
  auto back = AppConfig::from_toml_str(c.to_toml_pretty().value());
  ASSERT_TRUE(back.ok());
  // NaN fails every equality test, so its survival is checked by kind and by sign bit, the part
  // that a plain "nan" would lose.
  EXPECT_TRUE(std::isnan(back->location.latitude) && !std::signbit(back->location.latitude));
  EXPECT_TRUE(std::isnan(back->branding.background_opacity) && std::signbit(back->branding.background_opacity));
  EXPECT_EQ(back->location.elevation_meters, std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(back->ui.scroll_speed_multiplier, std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(back->branding.logo_height, FLT_MAX);
  EXPECT_EQ(back->config_revision, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(back->ticker_text, c.ticker_text);
  // Whole sections can be compared from here on since no NaN was put in them; location and
  // branding have one each and are checked by field.
  EXPECT_EQ(back->content, c.content);
  EXPECT_EQ(back->services, c.services);
  EXPECT_EQ(back->classes, c.classes);
  EXPECT_EQ(back->remote_management, c.remote_management);
  EXPECT_EQ(back->payments, c.payments);
}

TEST(TomlRoundTrip, RandomConfigurationsReadBackEqual) {
  // The fixed seed makes every run draw the same values. Adding, removing or moving a draw shifts
  // all later ones and so changes the configurations tested.
  std::mt19937_64 rng(20261217);
  // Each piece is complete UTF-8, so any concatenation is valid too. Neighbours can combine into
  // harder cases: a quote followed by the triple quote gives four in a row. The last piece is a
  // backslash and five plain characters, which must come back as six characters and not as the
  // letter A.
  const std::string pieces[] = {"a", "Z", " ", "\"", "'", "\\", "\n", "\r", "\t", "\x01", "\x7F", "ש", "ם",
                                "\"\"\"", "'''", "#", "=", "[", "]", "{", "}", "\xF0\x9F\x98\x80", "\\u0041"};
  auto text = [&] {
    std::string s;
    const int n = static_cast<int>(rng() % 8);
    for (int i = 0; i < n; ++i) s += pieces[rng() % std::size(pieces)];
    return s;
  };
  auto finite_double = [&] {
    double d;
    // Random bits reach tiny, huge and subnormal values alike. An exponent of all ones means
    // infinity or NaN, about 1 draw in 2048, and is drawn again because NaN would break the
    // equality check.
    do {
      const std::uint64_t bits = rng();
      std::memcpy(&d, &bits, sizeof d);
    } while (!std::isfinite(d));
    return d;
  };
  auto finite_float = [&] {
    float f;
    do {
      const auto bits = static_cast<std::uint32_t>(rng());
      std::memcpy(&f, &bits, sizeof f);
    } while (!std::isfinite(f));
    return f;
  };
  for (int i = 0; i < 200; ++i) {
    AppConfig c;
    c.config_revision = rng();
    c.window_title = text();
    c.ticker_text = text();
    if (rng() % 2) c.timezone = text();
    c.location.name = text();
    c.location.latitude = finite_double();
    c.location.longitude = finite_double();
    c.zmanim.tzeis_minutes_after_sunset = static_cast<std::int64_t>(rng());
    c.services.maariv = {text(), text()};
    if (rng() % 2) {
      ServiceRule r;
      r.offset_minutes = static_cast<std::int64_t>(rng());
      r.rounding_minutes = static_cast<std::uint32_t>(rng());
      // The cast checks nothing; the modulus alone keeps the anchor within 0 to 4 and the day
      // below within 0 to 6.
      r.anchor = static_cast<ScheduleAnchor>(rng() % 5);
      r.days = {static_cast<ScheduleDay>(rng() % 7)};
      c.services.rules.push_back(r);
    }
    c.classes.items = {{text(), text()}};
    c.ui.scroll_speed_multiplier = finite_float();
    c.branding.logo_height = finite_float();
    if (rng() % 2) c.branding.logo_image = text();
    c.payments.venmo.qr_image_data = text();
    c.remote_management.board_token = text();
    c.remote_management.protocol_version = static_cast<std::uint8_t>(rng());
    c.experimental.native_inline_fps = static_cast<std::uint32_t>(rng());
    c.experimental.web_embed_kind = static_cast<WebEmbedKind>(rng() % 2);
    c.content.mispalelim_he = {text(), text(), text()};
    for (auto layout : {TomlLayout::pretty, TomlLayout::compact}) {
      const std::string written = write_toml(c, layout).value();
      auto back = AppConfig::from_toml_str(written);
      ASSERT_TRUE(back.ok()) << back.error() << "\n" << written;
      EXPECT_EQ(*back, c) << written;
    }
  }
}

// What an owner writes by hand comes back, after the next save, in the program's own form:
// aliases and table-form names as the written name, integers in float fields as floats, every
// key of a present section, unknown and misspelt keys gone, absent optional strings still absent.
TEST(TomlRoundTrip, HandEditedFormsAreWrittenBackInTheProgramsForm) {
  // Both lists hold substrings, not full documents. A leading newline pins a key to the start of
  // its line, and adjoining lines in one fragment also fix their order.
  struct Case {
    const char* text;
    std::vector<std::string> written;  // each must appear in the pretty text
    std::vector<std::string> gone;     // none may appear
  } cases[] = {
      {"[ui]\nlanguage = { english = {} }\n", {"\n[ui]\nlanguage = \"english\"\n"}, {"{"}},
      {"[experimental]\nweb_embed_preset = \"770\"\nweb_embed_kind = \"i_frame\"\n",
       {"\nweb_embed_preset = \"live_770\"\n", "\nweb_embed_kind = \"iframe\"\n"}, {"\"770\"", "i_frame"}},
      {"[experimental]\nweb_embed_kind = \"stream_vu_direct_hls\"\n", {"\nweb_embed_kind = \"streamvu_direct_hls\"\n"},
       {"stream_vu"}},
      {"[location]\nlatitude = 40\nLatitude = 1.0\nfoo = \"x\"\n", {"\nlatitude = 40.0\n"}, {"Latitude", "foo"}},
      {"Window_Title = \"x\"\n", {"\nwindow_title = \"Kavlon\"\n"}, {"Window_Title"}},
      {"[external_display]\nmode = \"system_mirror\"\n", {"\n[external_display]\nmode = \"system_mirror\"\n"}, {}},
      {"[branding]\nbackground_image = \"\"\n", {"\n[branding]\nbackground_image = \"\"\nbackground_opacity = 0.86\n"},
       {"logo_image"}},
      {"", {"\n[branding]\nbackground_opacity = 0.86\nlogo_opacity = 0.35\nlogo_height = 22.0\n"},
       {"background_image", "logo_image", "timezone", "qr_image_data"}},
      {"timezone = \"\"\n", {"\nticker_text = \"\"\ntimezone = \"\"\n\n[external_display]\n"}, {}},
      {"[overrides]\nenabled = false\n", {"\n[overrides]\nenabled = false\ndir = \"content/days\"\n\n[datasets]\n"}, {}},
      {"[alerts]\nsof_zman_ksh_flash_hz = 3\n", {"\nsof_zman_ksh_flash_hz = 3.0\n"}, {}},
      {"[zmanim]\nalos_minutes_before_sunrise = -5\n", {"\nalos_minutes_before_sunrise = -5\n"}, {}},
      {"[payments.venmo]\npayment_url = \"https://venmo.com/shul\"\n",
       {"\n[payments.venmo]\nenabled = true\naccount_label = \"\"\npayment_url = \"https://venmo.com/shul\"\n"
        "qr_image = \"\"\n\n[payments.paypal]\n"},
       {"qr_image_data"}},
      {"[content]\nbottom_status_he = \"\"\"\n  two\nlines \"\"\"\n", {"\nbottom_status_he = \"\"\"\n  two\nlines \"\"\"\n"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto read = AppConfig::from_toml_str(c.text);
    ASSERT_TRUE(read.ok()) << read.error();
    const std::string text = read->to_toml_pretty().value();
    for (const auto& want : c.written) EXPECT_NE(text.find(want), std::string::npos) << want << "\n---\n" << text;
    // The search is case-sensitive and covers the entire output, so an entry must not occur inside
    // an expected name: "770" is listed with its quotes because live_770 contains the same digits.
    for (const auto& unwanted : c.gone) EXPECT_EQ(text.find(unwanted), std::string::npos) << unwanted;
  }
}
