#pragma once
// AppConfig: the whole configuration of one board, one record per section of "config.toml".
//
// Every record is a plain value: default construction gives the built-in defaults, copying is
// a deep copy (clone() exists for callers that want to say so). Field order inside each record
// is the declaration order the TOML and JSON forms use; do not reorder members.
//
// Enumerations are scoped enums whose enumerators carry the names written in the file. Their
// names, accepted aliases and look-ups are below (enum_name, enum_key_index). Records expose
// key_index(key): the field number, or the field count for a key the record does not know.
//
// The field tables that drive reading and writing live in config/fields.h; the TOML text
// forms are in config/toml_read.h and config/toml_write.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "base/shared_text.h"
#include "config/services.h"

namespace kavlon::config {

// ---------------------------------------------------------------------------------------------
// Enumerations (declaration order is the value order; the first value is 0)

enum class ScheduleDay : std::uint8_t { sunday, monday, tuesday, wednesday, thursday, friday, saturday };
enum class ServiceKind : std::uint8_t { shacharis, mincha, maariv };
enum class ScheduleAnchor : std::uint8_t { sunrise, chatzos, mincha_gedolah, sunset, tzeis };
enum class ScheduleRounding : std::uint8_t { none, nearest, up, down };
enum class ThemePreset : std::uint8_t { heritage, classic_dark, steel_blue, forest, high_contrast, paper_light };
enum class FontPreset : std::uint8_t { noto_sans_hebrew, david_libre, original_david, custom };
enum class LogoPosition : std::uint8_t { left, center, right };
enum class DisplayLanguage : std::uint8_t { hebrew, english };
enum class ExternalDisplayMode : std::uint8_t { automatic, device_only, system_mirror };
enum class PaymentReplacePanel : std::uint8_t {
  jewish_history, hayom_yom_hebrew, hayom_yom_english, tehillim, daily_study, mispalelim
};
enum class WebEmbedReplacePanel : std::uint8_t { jewish_history, hayom_yom_hebrew, hayom_yom_english };
enum class WebEmbedKind : std::uint8_t { iframe, streamvu_direct_hls };
enum class WebEmbedPreset : std::uint8_t { live_770, kotel, custom };

// Name tables of an enumeration: `names` are the written names by value; `accepted` are the
// names a reader takes, aliases included, in the order an unknown-variant error lists them.
template <typename E>
struct EnumMeta;

template <typename E>
struct EnumName {
  std::string_view name;
  E value;
};

#define KAVLON_ENUM_META(E, N, ...)                                                      \
  template <>                                                                            \
  struct EnumMeta<E> {                                                                   \
    static constexpr std::string_view type_name = #E;                                    \
    static constexpr std::array<std::string_view, N> names = {__VA_ARGS__};               \
    static constexpr auto accepted = [] {                                                \
      std::array<EnumName<E>, N> out{};                                                  \
      for (std::size_t i = 0; i < N; ++i) out[i] = {names[i], static_cast<E>(i)};        \
      return out;                                                                        \
    }();                                                                                 \
  }

KAVLON_ENUM_META(ScheduleDay, 7, "sunday", "monday", "tuesday", "wednesday", "thursday", "friday",
                 "saturday");
KAVLON_ENUM_META(ServiceKind, 3, "shacharis", "mincha", "maariv");
KAVLON_ENUM_META(ScheduleAnchor, 5, "sunrise", "chatzos", "mincha_gedolah", "sunset", "tzeis");
KAVLON_ENUM_META(ScheduleRounding, 4, "none", "nearest", "up", "down");
KAVLON_ENUM_META(ThemePreset, 6, "heritage", "classic_dark", "steel_blue", "forest", "high_contrast",
                 "paper_light");
KAVLON_ENUM_META(FontPreset, 4, "noto_sans_hebrew", "david_libre", "original_david", "custom");
KAVLON_ENUM_META(LogoPosition, 3, "left", "center", "right");
KAVLON_ENUM_META(DisplayLanguage, 2, "hebrew", "english");
KAVLON_ENUM_META(ExternalDisplayMode, 3, "automatic", "device_only", "system_mirror");
KAVLON_ENUM_META(PaymentReplacePanel, 6, "jewish_history", "hayom_yom_hebrew", "hayom_yom_english",
                 "tehillim", "daily_study", "mispalelim");
KAVLON_ENUM_META(WebEmbedReplacePanel, 3, "jewish_history", "hayom_yom_hebrew", "hayom_yom_english");
#undef KAVLON_ENUM_META

template <>
struct EnumMeta<WebEmbedKind> {
  static constexpr std::string_view type_name = "WebEmbedKind";
  static constexpr std::array<std::string_view, 2> names = {"iframe", "streamvu_direct_hls"};
  static constexpr std::array<EnumName<WebEmbedKind>, 4> accepted = {{
      {"i_frame", WebEmbedKind::iframe},
      {"iframe", WebEmbedKind::iframe},
      {"stream_vu_direct_hls", WebEmbedKind::streamvu_direct_hls},
      {"streamvu_direct_hls", WebEmbedKind::streamvu_direct_hls},
  }};
};

template <>
struct EnumMeta<WebEmbedPreset> {
  static constexpr std::string_view type_name = "WebEmbedPreset";
  static constexpr std::array<std::string_view, 3> names = {"live_770", "kotel", "custom"};
  static constexpr std::array<EnumName<WebEmbedPreset>, 4> accepted = {{
      {"770", WebEmbedPreset::live_770},
      {"live_770", WebEmbedPreset::live_770},
      {"kotel", WebEmbedPreset::kotel},
      {"custom", WebEmbedPreset::custom},
  }};
};

template <typename E>
concept ConfigEnum = requires { EnumMeta<E>::names; };

// The written name of a value.
template <ConfigEnum E>
constexpr std::string_view enum_name(E value) {
  return EnumMeta<E>::names[static_cast<std::size_t>(value)];
}

// Exact, case-sensitive look-up among the accepted names (aliases included).
template <ConfigEnum E>
constexpr std::optional<E> enum_from_name(std::string_view name) {
  for (const auto& entry : EnumMeta<E>::accepted)
    if (entry.name == name) return entry.value;
  return std::nullopt;
}

// "unknown variant `x`, expected `a` or `b`" / "..., expected one of `a`, `b`, `c`".
std::string unknown_variant_message(std::string_view name, const std::string_view* accepted,
                                    std::size_t count);
template <ConfigEnum E>
std::string unknown_variant_message(std::string_view name) {
  std::array<std::string_view, EnumMeta<E>::accepted.size()> list{};
  for (std::size_t i = 0; i < list.size(); ++i) list[i] = EnumMeta<E>::accepted[i].name;
  return unknown_variant_message(name, list.data(), list.size());
}

// The enumerations' key_index: name in, value out, or the unknown-variant error.
template <ConfigEnum E>
Result<E> enum_key_index(std::string_view name) {
  if (auto v = enum_from_name<E>(name)) return *v;
  return make_error(unknown_variant_message<E>(name));
}

// Names the System Status window shows ("Live770", "Kotel", "Custom"; "IFrame",
// "StreamVuDirectHls").
std::string_view display_name(WebEmbedPreset preset);
std::string_view display_name(WebEmbedKind kind);

// ---------------------------------------------------------------------------------------------
// Section records. Each `key_index` returns the field number, or the number of fields for a
// key the record does not know (the caller skips it). Matching is exact and case-sensitive.

struct ExternalDisplayConfig {
  ExternalDisplayMode mode = ExternalDisplayMode::automatic;

  static std::size_t key_index(std::string_view key);
  bool operator==(const ExternalDisplayConfig&) const = default;
};

struct LocationConfig {
  std::string name = "New York, NY";
  std::string zip_code;
  double latitude = 40.7128;    // degrees, north positive
  double longitude = -74.006;   // degrees, east positive
  double elevation_meters = 10.0;
  bool israel = false;          // Israel calendar rules instead of the diaspora's

  static std::size_t key_index(std::string_view key);
  bool operator==(const LocationConfig&) const = default;
};

// Signed whole minutes; a negative value reads and writes unchanged, validation refuses it.
struct ZmanimConfig {
  std::int64_t alos_minutes_before_sunrise = 90;
  std::int64_t tefillin_minutes_before_sunrise = 52;
  std::int64_t tzeis_minutes_after_sunset = 30;
  std::int64_t motzaei_shabbat_minutes_after_sunset = 42;
  std::int64_t candle_lighting_minutes_before_sunset = 18;

  static std::size_t key_index(std::string_view key);
  bool operator==(const ZmanimConfig&) const = default;
};

// Default-constructed, this is the default rule: Mincha 15 minutes before sunset, rounded to
// the nearest 5 minutes, every day (an empty `days` means every day).
struct ServiceRule {
  bool enabled = true;
  ServiceKind service = ServiceKind::mincha;
  ScheduleAnchor anchor = ScheduleAnchor::sunset;
  std::int64_t offset_minutes = -15;
  ScheduleRounding rounding = ScheduleRounding::nearest;
  std::uint32_t rounding_minutes = 5;
  std::vector<ScheduleDay> days;

  static std::size_t key_index(std::string_view key);
  bool operator==(const ServiceRule&) const = default;
};

// Fixed times are "HH:MM" texts stored exactly as given (not trimmed, sorted or deduplicated).
struct ServicesConfig {
  std::vector<std::string> shacharis = {"06:30", "07:00", "07:45"};
  std::vector<std::string> mincha = {"17:00"};
  std::vector<std::string> maariv = {"17:50", "19:45", "21:30"};
  std::vector<ServiceRule> rules;

  static std::size_t key_index(std::string_view key);
  bool operator==(const ServicesConfig&) const = default;
};

// Both keys are required when read; a default-constructed item is empty and exists only for
// editors and containers.
struct ClassItem {
  std::string time;      // "HH:MM", as stored
  std::string label_he;  // logical order

  static std::size_t key_index(std::string_view key);
  bool operator==(const ClassItem&) const = default;
};

struct ClassesConfig {
  std::vector<ClassItem> items = {
      {"06:15", "חסידות"},
      {"07:05", "חסידות"},
      {"19:00", "שיעור רמב\"ם"},
      {"20:00", "שיעור"},
  };

  static std::size_t key_index(std::string_view key);
  bool operator==(const ClassesConfig&) const = default;
};

struct AlertsConfig {
  bool sof_zman_ksh_enabled = true;
  std::uint64_t sof_zman_ksh_lead_seconds = 300;
  float sof_zman_ksh_flash_hz = 2.0f;
  bool sof_zman_ksh_sound_enabled = true;
  std::uint64_t sof_zman_ksh_sound_seconds = 10;

  static std::size_t key_index(std::string_view key);
  bool operator==(const AlertsConfig&) const = default;
};

struct FontConfig {
  FontPreset preset = FontPreset::noto_sans_hebrew;
  std::string custom_path;  // used only with FontPreset::custom

  static std::size_t key_index(std::string_view key);
  bool operator==(const FontConfig&) const = default;
};

struct UiConfig {
  DisplayLanguage language = DisplayLanguage::hebrew;
  ThemePreset theme = ThemePreset::heritage;
  FontConfig font;
  float scroll_speed_multiplier = 0.5f;

  static std::size_t key_index(std::string_view key);
  bool operator==(const UiConfig&) const = default;
};

// Image sources: absent or blank = none; "data:image/..." embedded; "http(s)://" fetched;
// anything else a file path. Kept exactly as read; "" is present (and means no image).
struct BrandingConfig {
  std::optional<std::string> background_image;
  float background_opacity = 0.86f;
  std::optional<std::string> logo_image;
  float logo_opacity = 0.35f;
  float logo_height = 22.0f;  // points
  LogoPosition logo_position = LogoPosition::center;

  static std::size_t key_index(std::string_view key);
  bool operator==(const BrandingConfig&) const = default;
};

struct OverridesConfig {
  bool enabled = true;
  std::string dir = "content/days";

  static std::size_t key_index(std::string_view key);
  bool operator==(const OverridesConfig&) const = default;
};

struct DatasetsConfig {
  bool hayom_yom_enabled = true;
  std::string hayom_yom_dir = "content/hayomyom";
  bool day_raw_enabled = false;
  std::string day_raw_dir = "content/day_raw_2026-2029";

  static std::size_t key_index(std::string_view key);
  bool operator==(const DatasetsConfig&) const = default;
};

struct WeatherConfig {
  bool enabled = false;
  std::uint64_t refresh_minutes = 30;
  std::string user_agent = std::string(services::default_weather_user_agent);
  std::uint64_t max_periods = 14;

  static std::size_t key_index(std::string_view key);
  bool operator==(const WeatherConfig&) const = default;
};

// Default-constructed, this is the blank account: what a present account table gives for the
// keys it lacks. The payments section's own defaults for its five accounts differ (see
// PaymentsConfig).
struct PaymentAccountConfig {
  bool enabled = true;
  std::string account_label;
  std::string payment_url;
  std::string qr_image;
  // Data URI of an imported picture (up to 11 MB): shared, so copying the configuration does
  // not copy it.
  std::optional<SharedText> qr_image_data;

  static std::size_t key_index(std::string_view key);
  PaymentAccountConfig clone() const { return *this; }
  bool operator==(const PaymentAccountConfig&) const = default;
};

struct PaymentsConfig {
  bool enabled = false;
  PaymentReplacePanel replace = PaymentReplacePanel::jewish_history;
  std::uint64_t rotation_seconds = 10;
  bool gateway_enabled = false;
  std::string gateway_base_url = std::string(services::companion_origin);
  std::string board_id = "main";
  std::string campaign_id = "general";
  bool track_impressions = true;
  PaymentAccountConfig zelle{true, "", "", "assets/payments/zelle.png", std::nullopt};
  PaymentAccountConfig cash_app{true, "", "", "assets/payments/cash-app.png", std::nullopt};
  PaymentAccountConfig venmo{false, "", "", "", std::nullopt};
  PaymentAccountConfig paypal{false, "", "", "", std::nullopt};
  PaymentAccountConfig custom{false, "", "", "", std::nullopt};

  static std::size_t key_index(std::string_view key);
  bool operator==(const PaymentsConfig&) const = default;
};

// `board_token` is a credential: never log, display or quote it.
struct RemoteManagementConfig {
  bool enabled = false;
  std::string service_url = std::string(services::companion_origin);
  std::string display_name = "Main Mivrale";
  std::string board_id;
  std::string board_token;
  std::uint64_t applied_revision = 0;
  std::uint64_t poll_seconds = 30;
  std::uint8_t protocol_version = 1;

  static std::size_t key_index(std::string_view key);
  RemoteManagementConfig clone() const { return *this; }
  bool operator==(const RemoteManagementConfig&) const = default;
};

// Default-constructed, this is the record with the live_770 preset applied. The native inline
// values are stored unchanged; the live panel bounds them before use.
struct ExperimentalConfig {
  bool web_embed_enabled = false;
  WebEmbedPreset web_embed_preset = WebEmbedPreset::live_770;
  std::string web_embed_url = std::string(services::live_770_url);
  WebEmbedKind web_embed_kind = WebEmbedKind::streamvu_direct_hls;
  bool web_embed_autoplay = true;
  bool web_embed_muted = true;
  WebEmbedReplacePanel web_embed_replace = WebEmbedReplacePanel::jewish_history;
  std::uint32_t native_inline_fps = 12;
  std::uint32_t native_inline_max_width = 960;
  std::uint8_t native_inline_jpeg_quality = 6;
  std::uint64_t native_inline_queue = 2;
  std::uint64_t native_inline_repaint_ms = 33;

  static std::size_t key_index(std::string_view key);
  // Sets the preset and, for live_770 and kotel, its address and kind; nothing else changes.
  void apply_preset(WebEmbedPreset preset);
  bool operator==(const ExperimentalConfig&) const = default;
};

// Texts are stored exactly as read: no trimming, any Unicode, line breaks included.
struct ContentConfig {
  std::string yom_chabad_he;
  std::string hayom_yom_he;
  std::string hayom_yom_en;
  std::string tehillim_he;
  std::string shiurei_limud_he;
  std::string jewish_history_he;
  std::string daily_thought_he;
  std::string laws_and_customs_he;
  bool show_jewish_history_panel = true;
  bool show_daily_thought_panel = false;
  bool show_laws_and_customs_panel = false;
  std::vector<std::string> mispalelim_he;
  std::string bottom_status_he;

  static std::size_t key_index(std::string_view key);
  bool operator==(const ContentConfig&) const = default;
};

// ---------------------------------------------------------------------------------------------

struct AppConfig {
  std::uint64_t config_revision = 2;
  bool onboarding_completed = false;
  std::string window_title = "Kavlon";
  bool fullscreen = true;
  bool sample_mode = false;
  ExternalDisplayConfig external_display;
  std::string ticker_text;
  std::optional<std::string> timezone;  // IANA name; absent = the system's local zone
  LocationConfig location;
  ZmanimConfig zmanim;
  ServicesConfig services;
  ClassesConfig classes;
  UiConfig ui;
  OverridesConfig overrides;
  DatasetsConfig datasets;
  WeatherConfig weather;
  BrandingConfig branding;
  PaymentsConfig payments;
  RemoteManagementConfig remote_management;
  AlertsConfig alerts;
  ExperimentalConfig experimental;
  ContentConfig content;

  // A fresh built-in configuration (the same as default construction).
  static AppConfig defaults() { return AppConfig{}; }
  AppConfig clone() const { return *this; }

  // 0..21 for the keys above in declaration order, 22 for any other key.
  static std::size_t key_index(std::string_view key);

  // Text forms (toml_read.cpp, toml_write.cpp). The readers refuse text that is not UTF-8;
  // a reading error names the line, the column, the line itself and the key path.
  static Result<AppConfig> from_toml_bytes(std::string_view bytes);
  static Result<AppConfig> from_toml_str(std::string_view text);
  Result<std::string> to_toml_pretty() const;
  Result<std::string> to_toml() const;  // compact: arrays of values on one line

  // Defined beside validation, normalisation and storage (their own files).
  std::vector<std::string> validation_errors() const;
  // What would make the board show wrong times without stopping it (a time zone that does not
  // fit the location); never stops a load or a save. Reads the system's zone when none is set.
  std::vector<std::string> validation_warnings() const;
  void normalize_runtime();
  static Result<AppConfig> from_validated_toml(std::string_view bytes);
  static Result<AppConfig> load_or_default(const std::filesystem::path& path);
  Result<void> save(const std::filesystem::path& path) const;

  bool operator==(const AppConfig&) const = default;
};

// Which preset an address belongs to: live_770 when it holds the Live770 player identifier,
// else kotel for a retired Kotel link, the Kotel player page or its HLS playlist, else custom
// (blank included). Comparison ignores surrounding white space and ASCII letter case.
WebEmbedPreset detect_from_url(std::string_view url);
// True for a link to the Kotel video that is no longer served, in any ASCII letter case.
bool is_retired_kotel_url(std::string_view url);

}  // namespace kavlon::config
