/*
 * Describes each configuration record as a compile-time tuple of key and member-pointer pairs, and
 * gives the few functions that walk such a tuple. for_each_field is the base: visit_field and
 * field_key_index count along it, so a field's number is its position in the tuple. A number found
 * for one record means nothing for another, so both calls must name the same record type. The
 * tables are written by hand; a member left out of its table still compiles but is passed over by
 * every walk.
 */
#pragma once
// Field tables of the configuration records: for every record its name and, in declaration
// order, each field's key and member pointer. The field's type follows from the member
// pointer and its default from the default-constructed record, so one table drives key_index,
// the TOML reader and writer, and the JSON writer and readers.
//
//   for_each_field<LocationConfig>([&](auto field) {
//     use(field.key, record.*field.member);   // declaration order
//   });
//
// The value kinds a field can have:
//   bool, std::uint8_t, std::uint32_t, std::uint64_t, std::int64_t, float, double,
//   std::string, std::optional<std::string>, std::optional<SharedText>, std::vector<std::string>,
//   an enumeration E (ConfigEnum), std::vector<E>, a record R (ConfigRecord), std::vector<R>.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "config/app_config.h"

namespace kavlon::config {

// --- Limits ---------------------------------------------------------------------------------

// The values a field may hold, both ends included. Validation reports a value outside it, and
// the settings pages' controls keep their values within it (a page may offer less of it, never
// more), so both read the range here.
template <typename T>
struct FieldRange {
  // Ranges are brace-initialised as {min, max}. Nothing checks the order, and a reversed pair
  // would contain no value at all.
  T min;
  T max;
  // Both comparisons are false for a NaN, so a floating-point range rejects it without a separate
  // test, and infinities fall outside finite ends. For latitude, 90 is inside and 90.5 is not.
  constexpr bool contains(T value) const { return value >= min && value <= max; }
};

namespace limits {
// The limits are not linked to the field tables, so code that checks a field must pick its limit
// by hand. Each has the same type as the member it bounds, so a stored value reaches contains
// without a conversion that could change it.
inline constexpr FieldRange<double> latitude{-90, 90};                // degrees
inline constexpr FieldRange<double> longitude{-180, 180};             // degrees
inline constexpr FieldRange<double> elevation_meters{-500, 9000};     // metres
// Signed like the members it bounds, so an offset of -5 stays -5 and is found to be outside; an
// unsigned type would wrap it to a huge number.
inline constexpr FieldRange<std::int64_t> zmanim_offset_minutes{0, 300};  // each of the five offsets
// Twelve hours either way. Negative means before the anchor: the default rule's -15 is a quarter
// of an hour before sunset.
inline constexpr FieldRange<std::int64_t> rule_offset_minutes{-720, 720};
inline constexpr FieldRange<std::uint32_t> rule_rounding_minutes{1, 60};  // when the rule rounds
// The ends are float like the member, so a stored 0.1f equals the lower end exactly and counts as
// inside.
inline constexpr FieldRange<float> scroll_speed_multiplier{0.1f, 3.0f};
inline constexpr FieldRange<std::uint64_t> weather_max_periods{2, 40};
// A lower end only: it excludes zero and sets no ceiling on the interval.
inline constexpr std::uint64_t weather_min_refresh_minutes = 1;
inline constexpr FieldRange<std::uint64_t> alert_lead_seconds{1, 3600};
inline constexpr FieldRange<float> alert_flash_hz{0.25f, 10.0f};
// An upper end only: zero seconds is within it.
inline constexpr std::uint64_t alert_max_sound_seconds = 120;
inline constexpr FieldRange<std::uint64_t> poll_seconds{15, 3600};
inline constexpr FieldRange<std::uint8_t> protocol_version{1, 2};
inline constexpr FieldRange<std::uint64_t> rotation_seconds{1, 300};
}  // namespace limits

// --- Field tables ---------------------------------------------------------------------------

template <typename R, typename T>
struct FieldDesc {
  using record_type = R;
  using value_type = T;
  // A view, not a copy: the text must outlive the descriptor. The tables pass string literals,
  // which last for the whole program.
  std::string_view key;
  // Applied as record.*member, it gives a reference into that record, const when the record is
  // const, so the same table serves both reading and writing.
  T R::*member;
};

// Deduces both types from the member pointer, so a table entry cannot state a wrong one.
// field("latitude", &LocationConfig::latitude) gives FieldDesc<LocationConfig, double>, and
// changing the member's type changes value_type with it.
template <typename R, typename T>
constexpr FieldDesc<R, T> field(std::string_view key, T R::*member) {
  return {key, member};
}

// Specialised for every record: `type_name` ("LocationConfig"), `fields` (a tuple of
// FieldDesc in declaration order) and `all_required` (only ClassItem: every key must be given,
// there is no default record to fall back on).
template <typename R>
struct RecordMeta;

// The primary RecordMeta is only declared, so naming `fields` fails for a type without a
// specialisation and the concept is false. A specialisation must come before the first test of the
// concept for its type, since the answer may not change later in the program.
template <typename R>
concept ConfigRecord = requires { RecordMeta<R>::fields; };

template <>
struct RecordMeta<ExternalDisplayConfig> {
  static constexpr std::string_view type_name = "ExternalDisplayConfig";
  static constexpr bool all_required = false;
  static constexpr auto fields = std::make_tuple(field("mode", &ExternalDisplayConfig::mode));
};

// The numbers run from 0 for "name" to 5 for "israel". The alias R here and in other tables only
// shortens the member pointers.
template <>
struct RecordMeta<LocationConfig> {
  using R = LocationConfig;
  static constexpr std::string_view type_name = "LocationConfig";
  static constexpr bool all_required = false;
  static constexpr auto fields =
      std::make_tuple(field("name", &R::name), field("zip_code", &R::zip_code), field("latitude", &R::latitude),
                      field("longitude", &R::longitude), field("elevation_meters", &R::elevation_meters),
                      field("israel", &R::israel));
};

// All five members have the same type, so a key paired with the wrong member still compiles and
// would exchange two offsets. Check key against member name when editing.
template <>
struct RecordMeta<ZmanimConfig> {
  using R = ZmanimConfig;
  static constexpr std::string_view type_name = "ZmanimConfig";
  static constexpr bool all_required = false;
  static constexpr auto fields =
      std::make_tuple(field("alos_minutes_before_sunrise", &R::alos_minutes_before_sunrise),
                      field("tefillin_minutes_before_sunrise", &R::tefillin_minutes_before_sunrise),
                      field("tzeis_minutes_after_sunset", &R::tzeis_minutes_after_sunset),
                      field("motzaei_shabbat_minutes_after_sunset", &R::motzaei_shabbat_minutes_after_sunset),
                      field("candle_lighting_minutes_before_sunset", &R::candle_lighting_minutes_before_sunset));
};

// `days` is a vector of an enumeration, so code that handles field types needs a case for it apart
// from vectors of text and vectors of records.
template <>
struct RecordMeta<ServiceRule> {
  using R = ServiceRule;
  static constexpr std::string_view type_name = "ServiceRule";
  static constexpr bool all_required = false;
  static constexpr auto fields = std::make_tuple(
      field("enabled", &R::enabled), field("service", &R::service), field("anchor", &R::anchor),
      field("offset_minutes", &R::offset_minutes), field("rounding", &R::rounding),
      field("rounding_minutes", &R::rounding_minutes), field("days", &R::days));
};

// `rules` holds ServiceRule elements, which have a table of their own; generic code can reach it
// through the vector's element type.
template <>
struct RecordMeta<ServicesConfig> {
  using R = ServicesConfig;
  static constexpr std::string_view type_name = "ServicesConfig";
  static constexpr bool all_required = false;
  static constexpr auto fields = std::make_tuple(field("shacharis", &R::shacharis), field("mincha", &R::mincha),
                                                 field("maariv", &R::maariv), field("rules", &R::rules));
};

// A default ClassItem holds two empty texts, so filling a missing key from it would pass for a
// real but blank entry. The flag lets generic code tell this record from those whose defaults are
// usable.
template <>
struct RecordMeta<ClassItem> {
  using R = ClassItem;
  static constexpr std::string_view type_name = "ClassItem";
  static constexpr bool all_required = true;
  static constexpr auto fields = std::make_tuple(field("time", &R::time), field("label_he", &R::label_he));
};

template <>
struct RecordMeta<ClassesConfig> {
  static constexpr std::string_view type_name = "ClassesConfig";
  static constexpr bool all_required = false;
  static constexpr auto fields = std::make_tuple(field("items", &ClassesConfig::items));
};

template <>
struct RecordMeta<AlertsConfig> {
  using R = AlertsConfig;
  static constexpr std::string_view type_name = "AlertsConfig";
  static constexpr bool all_required = false;
  static constexpr auto fields =
      std::make_tuple(field("sof_zman_ksh_enabled", &R::sof_zman_ksh_enabled),
                      field("sof_zman_ksh_lead_seconds", &R::sof_zman_ksh_lead_seconds),
                      field("sof_zman_ksh_flash_hz", &R::sof_zman_ksh_flash_hz),
                      field("sof_zman_ksh_sound_enabled", &R::sof_zman_ksh_sound_enabled),
                      field("sof_zman_ksh_sound_seconds", &R::sof_zman_ksh_sound_seconds));
};

template <>
struct RecordMeta<FontConfig> {
  static constexpr std::string_view type_name = "FontConfig";
  static constexpr bool all_required = false;
  static constexpr auto fields =
      std::make_tuple(field("preset", &FontConfig::preset), field("custom_path", &FontConfig::custom_path));
};

// `font` counts as one field here. Its own keys are numbered from 0 in FontConfig's table and are
// not found by a look-up in this one.
template <>
struct RecordMeta<UiConfig> {
  using R = UiConfig;
  static constexpr std::string_view type_name = "UiConfig";
  static constexpr bool all_required = false;
  static constexpr auto fields = std::make_tuple(field("language", &R::language), field("theme", &R::theme),
                                                 field("font", &R::font),
                                                 field("scroll_speed_multiplier", &R::scroll_speed_multiplier));
};

// The two images are optional texts, so a walk meets a state that plain strings lack: no value,
// which is distinct from an empty text.
template <>
struct RecordMeta<BrandingConfig> {
  using R = BrandingConfig;
  static constexpr std::string_view type_name = "BrandingConfig";
  static constexpr bool all_required = false;
  static constexpr auto fields = std::make_tuple(
      field("background_image", &R::background_image), field("background_opacity", &R::background_opacity),
      field("logo_image", &R::logo_image), field("logo_opacity", &R::logo_opacity),
      field("logo_height", &R::logo_height), field("logo_position", &R::logo_position));
};

template <>
struct RecordMeta<OverridesConfig> {
  static constexpr std::string_view type_name = "OverridesConfig";
  static constexpr bool all_required = false;
  static constexpr auto fields =
      std::make_tuple(field("enabled", &OverridesConfig::enabled), field("dir", &OverridesConfig::dir));
};

template <>
struct RecordMeta<DatasetsConfig> {
  using R = DatasetsConfig;
  static constexpr std::string_view type_name = "DatasetsConfig";
  static constexpr bool all_required = false;
  static constexpr auto fields =
      std::make_tuple(field("hayom_yom_enabled", &R::hayom_yom_enabled), field("hayom_yom_dir", &R::hayom_yom_dir),
                      field("day_raw_enabled", &R::day_raw_enabled), field("day_raw_dir", &R::day_raw_dir));
};

template <>
struct RecordMeta<WeatherConfig> {
  using R = WeatherConfig;
  static constexpr std::string_view type_name = "WeatherConfig";
  static constexpr bool all_required = false;
  static constexpr auto fields =
      std::make_tuple(field("enabled", &R::enabled), field("refresh_minutes", &R::refresh_minutes),
                      field("user_agent", &R::user_agent), field("max_periods", &R::max_periods));
};

// "qr_image" is a prefix of "qr_image_data", but keys are compared whole, so the two cannot be
// confused. Their types differ too: plain text for the first, optional shared text for the second.
template <>
struct RecordMeta<PaymentAccountConfig> {
  using R = PaymentAccountConfig;
  static constexpr std::string_view type_name = "PaymentAccountConfig";
  static constexpr bool all_required = false;
  static constexpr auto fields =
      std::make_tuple(field("enabled", &R::enabled), field("account_label", &R::account_label),
                      field("payment_url", &R::payment_url), field("qr_image", &R::qr_image),
                      field("qr_image_data", &R::qr_image_data));
};

// The five accounts share one record type and so one nested table. Their differing defaults live
// in the initialisers of PaymentsConfig: through a default PaymentsConfig, `venmo` has enabled
// false, while a bare PaymentAccountConfig has it true.
template <>
struct RecordMeta<PaymentsConfig> {
  using R = PaymentsConfig;
  static constexpr std::string_view type_name = "PaymentsConfig";
  static constexpr bool all_required = false;
  static constexpr auto fields = std::make_tuple(
      field("enabled", &R::enabled), field("replace", &R::replace), field("rotation_seconds", &R::rotation_seconds),
      field("gateway_enabled", &R::gateway_enabled), field("gateway_base_url", &R::gateway_base_url),
      field("board_id", &R::board_id), field("campaign_id", &R::campaign_id),
      field("track_impressions", &R::track_impressions), field("zelle", &R::zelle), field("cash_app", &R::cash_app),
      field("venmo", &R::venmo), field("paypal", &R::paypal), field("custom", &R::custom));
};

// `board_token` is an ordinary text entry with no mark of its own, so generic code that prints or
// shows field values must leave this key out by name.
template <>
struct RecordMeta<RemoteManagementConfig> {
  using R = RemoteManagementConfig;
  static constexpr std::string_view type_name = "RemoteManagementConfig";
  static constexpr bool all_required = false;
  static constexpr auto fields = std::make_tuple(
      field("enabled", &R::enabled), field("service_url", &R::service_url), field("display_name", &R::display_name),
      field("board_id", &R::board_id), field("board_token", &R::board_token),
      field("applied_revision", &R::applied_revision), field("poll_seconds", &R::poll_seconds),
      field("protocol_version", &R::protocol_version));
};

// Preset, address and kind are three independent entries. Assigning the preset through its member
// pointer does not run apply_preset, so the other two keep their values.
template <>
struct RecordMeta<ExperimentalConfig> {
  using R = ExperimentalConfig;
  static constexpr std::string_view type_name = "ExperimentalConfig";
  static constexpr bool all_required = false;
  static constexpr auto fields = std::make_tuple(
      field("web_embed_enabled", &R::web_embed_enabled), field("web_embed_preset", &R::web_embed_preset),
      field("web_embed_url", &R::web_embed_url), field("web_embed_kind", &R::web_embed_kind),
      field("web_embed_autoplay", &R::web_embed_autoplay), field("web_embed_muted", &R::web_embed_muted),
      field("web_embed_replace", &R::web_embed_replace), field("native_inline_fps", &R::native_inline_fps),
      field("native_inline_max_width", &R::native_inline_max_width),
      field("native_inline_jpeg_quality", &R::native_inline_jpeg_quality),
      field("native_inline_queue", &R::native_inline_queue),
      field("native_inline_repaint_ms", &R::native_inline_repaint_ms));
};

// Eight texts come first, then three panel switches, a list and a last text, so "bottom_status_he"
// is number 12. As in the other tables, neighbours of one type can be swapped without a compile
// error.
template <>
struct RecordMeta<ContentConfig> {
  using R = ContentConfig;
  static constexpr std::string_view type_name = "ContentConfig";
  static constexpr bool all_required = false;
  static constexpr auto fields = std::make_tuple(
      field("yom_chabad_he", &R::yom_chabad_he), field("hayom_yom_he", &R::hayom_yom_he),
      field("hayom_yom_en", &R::hayom_yom_en), field("tehillim_he", &R::tehillim_he),
      field("shiurei_limud_he", &R::shiurei_limud_he), field("jewish_history_he", &R::jewish_history_he),
      field("daily_thought_he", &R::daily_thought_he), field("laws_and_customs_he", &R::laws_and_customs_he),
      field("show_jewish_history_panel", &R::show_jewish_history_panel),
      field("show_daily_thought_panel", &R::show_daily_thought_panel),
      field("show_laws_and_customs_panel", &R::show_laws_and_customs_panel),
      field("mispalelim_he", &R::mispalelim_he), field("bottom_status_he", &R::bottom_status_he));
};

// Plain values and sections are mixed: `ticker_text` and `timezone` follow `external_display`. In
// TOML a key written after a table header belongs to that table, so a writer using headers must
// put out the plain values before the sections.
template <>
struct RecordMeta<AppConfig> {
  using R = AppConfig;
  static constexpr std::string_view type_name = "AppConfig";
  static constexpr bool all_required = false;
  static constexpr auto fields = std::make_tuple(
      field("config_revision", &R::config_revision), field("onboarding_completed", &R::onboarding_completed),
      field("window_title", &R::window_title), field("fullscreen", &R::fullscreen),
      field("sample_mode", &R::sample_mode), field("external_display", &R::external_display),
      field("ticker_text", &R::ticker_text), field("timezone", &R::timezone), field("location", &R::location),
      field("zmanim", &R::zmanim), field("services", &R::services), field("classes", &R::classes),
      field("ui", &R::ui), field("overrides", &R::overrides), field("datasets", &R::datasets),
      field("weather", &R::weather), field("branding", &R::branding), field("payments", &R::payments),
      field("remote_management", &R::remote_management), field("alerts", &R::alerts),
      field("experimental", &R::experimental), field("content", &R::content));
};

// The `fields` member is constexpr, so its decltype is a const tuple; the const is dropped before
// the size is taken. LocationConfig gives 6, which is also the answer for an unknown key.
template <ConfigRecord R>
constexpr std::size_t field_count = std::tuple_size_v<std::remove_const_t<decltype(RecordMeta<R>::fields)>>;

// Calls f(FieldDesc) for each field in declaration order.
template <ConfigRecord R, typename F>
constexpr void for_each_field(F&& f) {
  // The fold over the comma operator runs strictly left to right, which is what keeps declaration
  // order. Descriptors differ in type, so `f` must be generic; its result is dropped, and it
  // cannot stop the walk early.
  std::apply([&](const auto&... desc) { (f(desc), ...); }, RecordMeta<R>::fields);
}

// Calls f(FieldDesc) for field number `index` (nothing when out of range).
template <ConfigRecord R, typename F>
constexpr void visit_field(std::size_t index, F&& f) {
  // The index is known only at run time, so `f` is compiled for each field of the record although
  // it runs for one at most.
  std::size_t i = 0;
  for_each_field<R>([&](const auto& desc) {
    // The counter moves on for each field, matched or not. With index 2 in LocationConfig, "name"
    // and "zip_code" are passed over and "latitude" is visited. An index equal to field_count
    // matches nothing, so the result for an unknown key may be passed in directly.
    if (i++ == index) f(desc);
  });
}

// Field number of `key`, or field_count<R> when the record has no such key.
template <ConfigRecord R>
constexpr std::size_t field_key_index(std::string_view key) {
  // Starting `found` at the field count makes it both the "not found yet" mark and the final
  // answer for an unknown key.
  std::size_t i = 0, found = field_count<R>;
  for_each_field<R>([&](const auto& desc) {
    // The first match wins: once `found` holds a real number, the first test fails and later keys
    // are not compared. "longitude" in LocationConfig gives 3.
    if (found == field_count<R> && desc.key == key) found = i;
    ++i;
  });
  // An empty key gets the field count too, as no table holds an empty key.
  return found;
}

// "struct LocationConfig", the text by which errors name a record.
template <ConfigRecord R>
std::string record_text() {
  // The name is the text typed in the table, not derived from the struct, so renaming a record
  // leaves the error text as it was until type_name is changed.
  return "struct " + std::string(RecordMeta<R>::type_name);
}

// Tells vectors from other field types at compile time. It matches the exact type only, so a const
// or reference type gives false; pass the descriptor's value_type, not the decltype of an
// expression.
template <typename T>
struct is_vector : std::false_type {};
// `element` exists only in this specialisation, so generic code must test the trait, for example
// with if constexpr, before naming it. For the `rules` field it is ServiceRule.
template <typename T>
struct is_vector<std::vector<T>> : std::true_type {
  using element = T;
};

}  // namespace kavlon::config
