#pragma once
// The three records read from the National Weather Service API, through the shared strict
// reader (base/json_strict.h): every listed field is required, unknown keys are ignored, a
// field given twice in one object is an error, and a record may also come as a JSON array
// holding its fields in order. Errors name
// the record or field concerned ("missing field `forecast` in struct NwsPointsProperties",
// "invalid type: null, expected i64", "invalid length 1, expected struct NwsPointsProperties
// with 2 elements", "duplicate field `name`").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace kavlon::weather {

struct NwsPointsProperties {
  std::string forecast;
  std::string forecast_hourly;
};
struct NwsPoints {
  NwsPointsProperties properties;
};

struct NwsForecastPeriod {
  std::string name;
  std::string short_forecast;
  std::int64_t temperature = 0;
  std::string temperature_unit;
  std::string detailed_forecast;
};
struct NwsForecastProperties {
  std::string update_time;
  std::vector<NwsForecastPeriod> periods;
};
struct NwsForecast {
  NwsForecastProperties properties;
};

struct NwsHourlyPeriod {
  std::int64_t temperature = 0;
  std::string temperature_unit;
  std::string short_forecast;
};
struct NwsHourlyProperties {
  std::vector<NwsHourlyPeriod> periods;
};
struct NwsHourlyForecast {
  NwsHourlyProperties properties;
};

Result<NwsPoints> decode_nws_points(std::string_view json_text);
Result<NwsForecast> decode_nws_forecast(std::string_view json_text);
Result<NwsHourlyForecast> decode_nws_hourly(std::string_view json_text);

}  // namespace kavlon::weather
