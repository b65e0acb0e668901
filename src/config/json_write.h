#pragma once
// The JSON form of the configuration, in which it travels to the companion service.
//
// Every record becomes an object holding all its members (an absent optional string is null),
// every list an array, every enumeration its written name; 32-bit floats are widened to the
// exactly equal 64-bit value (0.86f comes out as 0.8600000143051147) and a float that is not
// finite becomes null. nlohmann::json's default object keeps members sorted by key byte by
// byte, which is the order the service expects, so do not switch to ordered_json here.
//
// Writing never fails: strings that are not valid UTF-8 have each bad sequence replaced by
// U+FFFD while the value is built, so neither this writer nor a later dump() of the value
// throws. Pure; any thread.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "config/app_config.h"

namespace kavlon::config {

// The configuration as a JSON value (an object). AppConfig's "serialize".
nlohmann::json to_json_value(const AppConfig& config);

// Writers of the nested records and enumerations, for callers that send a part only.
nlohmann::json to_json_value(const ExternalDisplayConfig& value);
nlohmann::json to_json_value(const LocationConfig& value);
nlohmann::json to_json_value(const ZmanimConfig& value);
nlohmann::json to_json_value(const ServiceRule& value);
nlohmann::json to_json_value(const ServicesConfig& value);
nlohmann::json to_json_value(const ClassItem& value);
nlohmann::json to_json_value(const ClassesConfig& value);
nlohmann::json to_json_value(const AlertsConfig& value);
nlohmann::json to_json_value(const FontConfig& value);
nlohmann::json to_json_value(const UiConfig& value);
nlohmann::json to_json_value(const BrandingConfig& value);
nlohmann::json to_json_value(const OverridesConfig& value);
nlohmann::json to_json_value(const DatasetsConfig& value);
nlohmann::json to_json_value(const WeatherConfig& value);
nlohmann::json to_json_value(const PaymentAccountConfig& value);
nlohmann::json to_json_value(const PaymentsConfig& value);
nlohmann::json to_json_value(const RemoteManagementConfig& value);
nlohmann::json to_json_value(const ExperimentalConfig& value);
nlohmann::json to_json_value(const ContentConfig& value);
template <ConfigEnum E>
nlohmann::json to_json_value(E value) {
  return std::string(enum_name(value));
}

// Compact JSON text of a value: no blanks between tokens, members sorted by key, UTF-8 kept
// as is (Hebrew included), floats in their shortest round-trip form with a decimal point or
// an exponent. Never throws.
std::string to_json_text(const nlohmann::json& value);

}  // namespace kavlon::config
