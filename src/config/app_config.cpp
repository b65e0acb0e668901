/*
 * Builds the text of unknown-variant errors, maps the two web-embed enumerations to the names a
 * window shows, and gives the records their key_index bodies. Those bodies forward to
 * field_key_index, so spelling and numbering of keys come from the tables in config/fields.h and a
 * new field needs no edit here.
 */
#include "config/app_config.h"

#include "base/shown_value.h"
#include "config/fields.h"

namespace kavlon::config {

// `accepted` must point to at least `count` names. Only `name` passes through shown_value; the
// accepted names are quoted as they stand.
std::string unknown_variant_message(std::string_view name, const std::string_view* accepted, std::size_t count) {
  std::string out = "unknown variant `";
  out += shown_value(name);
  out += "`, expected ";
  if (count == 0) return out + "nothing";
  if (count == 1) return out + "`" + std::string(accepted[0]) + "`";
  if (count == 2) return out + "`" + std::string(accepted[0]) + "` or `" + std::string(accepted[1]) + "`";
  out += "one of ";
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += ", ";
    out += "`";
    out += accepted[i];
    out += "`";
  }
  return out;
}

std::string_view display_name(WebEmbedPreset preset) {
  switch (preset) {
    case WebEmbedPreset::live_770: return "Live770";
    case WebEmbedPreset::kotel: return "Kotel";
    case WebEmbedPreset::custom: return "Custom";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "Custom";
}

std::string_view display_name(WebEmbedKind kind) {
  switch (kind) {
    case WebEmbedKind::iframe: return "IFrame";
    case WebEmbedKind::streamvu_direct_hls: return "StreamVuDirectHls";
  }
  return "IFrame";
}

// A record listed here without a RecordMeta specialisation fails to compile, because
// field_key_index requires ConfigRecord.
#define KAVLON_KEY_INDEX(R) \
  std::size_t R::key_index(std::string_view key) { return field_key_index<R>(key); }
KAVLON_KEY_INDEX(ExternalDisplayConfig)
KAVLON_KEY_INDEX(LocationConfig)
KAVLON_KEY_INDEX(ZmanimConfig)
KAVLON_KEY_INDEX(ServiceRule)
KAVLON_KEY_INDEX(ServicesConfig)
KAVLON_KEY_INDEX(ClassItem)
KAVLON_KEY_INDEX(ClassesConfig)
KAVLON_KEY_INDEX(AlertsConfig)
KAVLON_KEY_INDEX(FontConfig)
KAVLON_KEY_INDEX(UiConfig)
KAVLON_KEY_INDEX(BrandingConfig)
KAVLON_KEY_INDEX(OverridesConfig)
KAVLON_KEY_INDEX(DatasetsConfig)
KAVLON_KEY_INDEX(WeatherConfig)
KAVLON_KEY_INDEX(PaymentAccountConfig)
KAVLON_KEY_INDEX(PaymentsConfig)
KAVLON_KEY_INDEX(RemoteManagementConfig)
KAVLON_KEY_INDEX(ExperimentalConfig)
KAVLON_KEY_INDEX(ContentConfig)
KAVLON_KEY_INDEX(AppConfig)
#undef KAVLON_KEY_INDEX

}  // namespace kavlon::config
