/*
 * Builds JSON values from configuration records by walking their field descriptors, and prints
 * JSON values as compact text. Each record overload hands over to record_of, which asks value_of
 * for every field; value_of calls record_of for a nested record and itself for list elements, so
 * the two recurse until scalars are reached.
 */
#include "config/json_write.h"

#include <cmath>
#include <optional>
#include <type_traits>
#include <vector>

#include "base/utf8.h"
#include "config/fields.h"

namespace kavlon::config {
namespace {

using nlohmann::json;

// Must be declared before record_of: for a bool or number field, argument-dependent lookup has no
// namespace to search, so the later definition alone would not be found.
template <typename T>
json value_of(const T& value);

template <ConfigRecord R>
json record_of(const R& record) {
  json out = json::object();
  for_each_field<R>([&](const auto& desc) { out[std::string(desc.key)] = value_of(record.*desc.member); });
  return out;
}

template <typename T>
json value_of(const T& value) {
  // bool has to be tested ahead of the integer branches: it counts as an unsigned integral type
  // and would otherwise be written as 0 or 1.
  if constexpr (std::is_same_v<T, bool>) {
    return value;
  } else if constexpr (std::is_floating_point_v<T>) {
    const double wide = static_cast<double>(value);
    return std::isfinite(wide) ? json(wide) : json(nullptr);
  } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
    return json(static_cast<std::uint64_t>(value));
  } else if constexpr (std::is_integral_v<T>) {
    return json(static_cast<std::int64_t>(value));
  } else if constexpr (std::is_same_v<T, std::string>) {
    return utf8_replace_invalid(value);
  } else if constexpr (std::is_same_v<T, std::optional<std::string>> || std::is_same_v<T, std::optional<SharedText>>) {
    return value ? json(utf8_replace_invalid(*value)) : json(nullptr);
  } else if constexpr (ConfigEnum<T>) {
    return std::string(enum_name(value));
  } else if constexpr (is_vector<T>::value) {
    json out = json::array();
    for (const auto& element : value) out.push_back(value_of(element));
    return out;
  } else {
    // A field type that fits no branch stops the build here instead of being written wrongly.
    static_assert(ConfigRecord<T>, "no JSON form for this field type");
    return record_of(value);
  }
}

}  // namespace

std::string to_json_text(const nlohmann::json& value) {
  // The -1 selects single-line output. The replace handler matters for values built elsewhere:
  // with the default strict handler, dump() throws on invalid UTF-8.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

json to_json_value(const AppConfig& config) { return record_of(config); }

#define KAVLON_JSON_RECORD(R) \
  json to_json_value(const R& value) { return record_of(value); }
KAVLON_JSON_RECORD(ExternalDisplayConfig)
KAVLON_JSON_RECORD(LocationConfig)
KAVLON_JSON_RECORD(ZmanimConfig)
KAVLON_JSON_RECORD(ServiceRule)
KAVLON_JSON_RECORD(ServicesConfig)
KAVLON_JSON_RECORD(ClassItem)
KAVLON_JSON_RECORD(ClassesConfig)
KAVLON_JSON_RECORD(AlertsConfig)
KAVLON_JSON_RECORD(FontConfig)
KAVLON_JSON_RECORD(UiConfig)
KAVLON_JSON_RECORD(BrandingConfig)
KAVLON_JSON_RECORD(OverridesConfig)
KAVLON_JSON_RECORD(DatasetsConfig)
KAVLON_JSON_RECORD(WeatherConfig)
KAVLON_JSON_RECORD(PaymentAccountConfig)
KAVLON_JSON_RECORD(PaymentsConfig)
KAVLON_JSON_RECORD(RemoteManagementConfig)
KAVLON_JSON_RECORD(ExperimentalConfig)
KAVLON_JSON_RECORD(ContentConfig)
#undef KAVLON_JSON_RECORD

}  // namespace kavlon::config
