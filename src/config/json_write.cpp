#include "config/json_write.h"

#include <cmath>
#include <optional>
#include <type_traits>
#include <vector>

#include "config/fields.h"

namespace kavlon::config {
namespace {

using nlohmann::json;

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
    return to_valid_utf8(value);
  } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    return value ? json(to_valid_utf8(*value)) : json(nullptr);
  } else if constexpr (ConfigEnum<T>) {
    return std::string(enum_name(value));
  } else if constexpr (is_vector<T>::value) {
    json out = json::array();
    for (const auto& element : value) out.push_back(value_of(element));
    return out;
  } else {
    static_assert(ConfigRecord<T>, "no JSON form for this field type");
    return record_of(value);
  }
}

// Length of the well-formed UTF-8 sequence at `pos`, or the length of its maximal invalid
// subpart negated (at least one byte).
int sequence_at(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) -> unsigned { return static_cast<unsigned char>(text[i]); };
  const unsigned b0 = byte(pos);
  if (b0 < 0x80) return 1;
  int length;
  unsigned low = 0x80, high = 0xBF;  // bounds of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return -1;
  }
  for (int i = 1; i < length; ++i) {
    if (pos + i >= text.size()) return -i;
    const unsigned b = byte(pos + i);
    const unsigned lo = i == 1 ? low : 0x80, hi = i == 1 ? high : 0xBF;
    if (b < lo || b > hi) return -i;
  }
  return length;
}

}  // namespace

std::string to_valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const int n = sequence_at(text, pos);
    if (n > 0) {
      out.append(text.substr(pos, static_cast<std::size_t>(n)));
      pos += static_cast<std::size_t>(n);
    } else {
      out += "\xEF\xBF\xBD";
      pos += static_cast<std::size_t>(-n);
    }
  }
  return out;
}

std::string to_json_text(const nlohmann::json& value) {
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
