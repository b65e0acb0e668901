/*
 * Fixes the built-in configuration values and the lookup rules that reading a configuration
 * depends on. Default-constructed records are compared with literal values, keys and enum names
 * are looked up with exact and near-miss spellings, and copies are edited to show that the source
 * stays as it was. Changing a default, or the order of fields in a record, therefore needs a
 * matching change here.
 */
#include <gtest/gtest.h>

#include "config/app_config.h"
#include "config/fields.h"

using namespace kavlon::config;

TEST(AppConfigDefaults, RootAndSectionsHoldTheBuiltInValues) {
  const AppConfig c;
  EXPECT_EQ(c.config_revision, 2u);
  EXPECT_FALSE(c.onboarding_completed);
  EXPECT_EQ(c.window_title, "Kavlon");
  EXPECT_TRUE(c.fullscreen);
  EXPECT_FALSE(c.timezone.has_value());
  EXPECT_EQ(c.location.name, "New York, NY");
  EXPECT_DOUBLE_EQ(c.location.longitude, -74.006);
  EXPECT_EQ(c.zmanim.candle_lighting_minutes_before_sunset, 18);
  EXPECT_EQ(c.services.maariv, (std::vector<std::string>{"17:50", "19:45", "21:30"}));
  ASSERT_EQ(c.classes.items.size(), 4u);
  EXPECT_EQ(c.classes.items[2].label_he, "שיעור רמב\"ם");
  // Size counts bytes: 9 × 2 + 1 + 1 = 20.
  EXPECT_EQ(c.classes.items[2].label_he.size(), 20u);  // nine two-byte letters, a space and the ASCII quote
  // Compared with a tolerance of a few float steps, as 0.86 has no exact binary form.
  EXPECT_FLOAT_EQ(c.branding.background_opacity, 0.86f);
  EXPECT_EQ(c.weather.user_agent, "Kavlon/0.7.2 (+" + std::string(services::companion_origin) + ")");
  // Two sections share one default address, so a change to either alone fails here.
  EXPECT_EQ(c.payments.gateway_base_url, c.remote_management.service_url);
  EXPECT_TRUE(c.payments.zelle.enabled);
  EXPECT_EQ(c.payments.cash_app.qr_image, "assets/payments/cash-app.png");
  EXPECT_FALSE(c.payments.custom.enabled);
  EXPECT_EQ(c.remote_management.display_name, "Main Mivrale");
  EXPECT_EQ(c.remote_management.protocol_version, 1);
  EXPECT_TRUE(c.content.show_jewish_history_panel);
  EXPECT_FALSE(c.content.show_daily_thought_panel);
}

// A blank account is enabled, although the built-in custom account is not. Its picture data is
// absent, which is distinct from an empty text.
TEST(AppConfigDefaults, BlankAccountAndDefaultRule) {
  const PaymentAccountConfig blank;
  EXPECT_TRUE(blank.enabled);
  EXPECT_TRUE(blank.account_label.empty() && blank.payment_url.empty() && blank.qr_image.empty());
  EXPECT_FALSE(blank.qr_image_data);
  const ServiceRule rule;
  EXPECT_EQ(rule.service, ServiceKind::mincha);
  EXPECT_EQ(rule.anchor, ScheduleAnchor::sunset);
  EXPECT_EQ(rule.offset_minutes, -15);
  EXPECT_EQ(rule.rounding, ScheduleRounding::nearest);
  EXPECT_EQ(rule.rounding_minutes, 5u);
  EXPECT_TRUE(rule.days.empty());
}

// The three fields are first moved off their defaults, so equality shows that apply_preset writes
// them back. Comparing whole records also shows that the preset leaves no other field different
// from its default.
TEST(AppConfigDefaults, ExperimentalDefaultIsLive770Applied) {
  ExperimentalConfig manual;
  manual.web_embed_url = "";
  manual.web_embed_kind = WebEmbedKind::iframe;
  manual.web_embed_preset = WebEmbedPreset::custom;
  manual.apply_preset(WebEmbedPreset::live_770);
  EXPECT_EQ(manual, ExperimentalConfig{});
  EXPECT_EQ(ExperimentalConfig{}.web_embed_kind, WebEmbedKind::streamvu_direct_hls);
}

// A known key gives its zero-based place in the record; an unknown one gives the number of keys,
// one past the last. For AppConfig "content" is 21, so "Window_Title" gives 22. Matching is exact:
// case counts, and a shortened key such as "logo" does not find "logo_position".
TEST(KeyIndex, RecordsMapKeysExactly) {
  struct Case {
    std::size_t got, want;
  } cases[] = {
      {AppConfig::key_index("config_revision"), 0},  {AppConfig::key_index("external_display"), 5},
      {AppConfig::key_index("content"), 21},         {AppConfig::key_index("Window_Title"), 22},
      {LocationConfig::key_index("israel"), 5},      {LocationConfig::key_index("Latitude"), 6},
      {ZmanimConfig::key_index("x"), 5},             {ServicesConfig::key_index("rules"), 3},
      {ServiceRule::key_index("days"), 6},           {ServiceRule::key_index(""), 7},
      {ClassesConfig::key_index("item"), 1},         {AlertsConfig::key_index("sof_zman_ksh_flash_hz"), 2},
      {BrandingConfig::key_index("logo_position"), 5}, {BrandingConfig::key_index("logo"), 6},
      {PaymentsConfig::key_index("custom"), 12},     {PaymentsConfig::key_index("track_impression"), 13},
      {PaymentAccountConfig::key_index("qr_image_data"), 4},
      {RemoteManagementConfig::key_index("protocol_version"), 7},
      {RemoteManagementConfig::key_index("poll_second"), 8},
      {ExperimentalConfig::key_index("native_inline_repaint_ms"), 11},
      {ExperimentalConfig::key_index("web_embed"), 12}, {ContentConfig::key_index("bottom_status_he"), 12},
      {ContentConfig::key_index("mispalelim"), 13},
  };
  // A failure shows only the two numbers, so the pair has to be found in the table by its values.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// An alias is accepted on reading, while enum_name gives one fixed name: "i_frame" is read as
// iframe and written "iframe". Case matters, so "English" and "Kotel" fail.
TEST(EnumKeyIndex, AcceptsAliasesAndListsNamesInOrder) {
  EXPECT_EQ(*enum_key_index<WebEmbedPreset>("770"), WebEmbedPreset::live_770);
  EXPECT_EQ(*enum_key_index<WebEmbedKind>("i_frame"), WebEmbedKind::iframe);
  EXPECT_EQ(*enum_key_index<WebEmbedKind>("stream_vu_direct_hls"), WebEmbedKind::streamvu_direct_hls);
  EXPECT_EQ(enum_name(WebEmbedKind::iframe), "iframe");
  // The error text is compared whole. Two accepted names are joined with "or", more are listed
  // after "one of", and aliases are listed beside the names.
  EXPECT_EQ(enum_key_index<DisplayLanguage>("English").error(),
            "unknown variant `English`, expected `hebrew` or `english`");
  EXPECT_EQ(enum_key_index<WebEmbedPreset>("Kotel").error(),
            "unknown variant `Kotel`, expected one of `770`, `live_770`, `kotel`, `custom`");
  EXPECT_EQ(enum_key_index<WebEmbedKind>("x").error(),
            "unknown variant `x`, expected one of `i_frame`, `iframe`, `stream_vu_direct_hls`, "
            "`streamvu_direct_hls`");
  EXPECT_EQ(enum_key_index<ScheduleDay>("Friday").error(),
            "unknown variant `Friday`, expected one of `sunday`, `monday`, `tuesday`, `wednesday`, "
            "`thursday`, `friday`, `saturday`");
  // display_name is a separate spelling from the one used in configuration text, so the two are
  // not interchangeable.
  EXPECT_EQ(display_name(WebEmbedPreset::live_770), "Live770");
  EXPECT_EQ(display_name(WebEmbedKind::streamvu_direct_hls), "StreamVuDirectHls");
}

// Takes one copy by the copy constructor and one by clone(), then edits only the clone. The edits
// reach a plain string, a list element, a nested record, a shared picture and a list's length, so
// a level that was still shared would show up in a.
TEST(AppConfigCopy, CloneSharesNothingButTheImmutablePictures) {
  AppConfig a;
  a.payments.zelle.qr_image_data = std::string(1 << 20, 'p');
  const AppConfig before = a;
  AppConfig b = a.clone();
  // The imported picture is shared, not copied: it cannot change under either copy.
  EXPECT_TRUE(b.payments.zelle.qr_image_data->shares_with(*a.payments.zelle.qr_image_data));
  b.window_title = "x";
  b.services.shacharis[0] = "05:00";
  b.payments.zelle.account_label = "y";
  // Replaces only the clone's handle. The large text stays alive through a and before, which the
  // size check below confirms.
  b.payments.zelle.qr_image_data = "data:image/png;base64,AAAA";
  b.classes.items.push_back({"1", "2"});
  EXPECT_EQ(a, before);
  EXPECT_EQ(a.payments.zelle.qr_image_data->size(), std::size_t{1} << 20);
  // Shows that the edits took effect and that equality sees them; without it, an equality that
  // ignored them would pass.
  EXPECT_NE(a, b);
}
