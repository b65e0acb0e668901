/*
 * Turns the JSON text of three weather replies into plain structs. Each decoder gives decode_json
 * a lambda that opens the root as a one-field record, opens the record nested under it, and copies
 * the values out by index. The two replies that hold periods also pass a per-element reader to
 * read_json_sequence. Nothing is kept between calls.
 */
#include "weather/nws_records.h"

#include "base/json_strict.h"

namespace kavlon::weather {

namespace {

using namespace kavlon::json;

// A name's position in its table is the index the readers pass to required(), and also its place
// when a record comes as an array. Reordering or inserting an entry therefore means renumbering
// the matching calls, and it changes the array form that is accepted.
constexpr JsonField kSingleProperties[] = {{"properties"}};
constexpr JsonField kPointsProperties[] = {{"forecast"}, {"forecastHourly"}};
constexpr JsonField kForecastProperties[] = {{"updateTime"}, {"periods"}};
constexpr JsonField kHourlyProperties[] = {{"periods"}};
constexpr JsonField kForecastPeriod[] = {
    {"name"}, {"shortForecast"}, {"temperature"}, {"temperatureUnit"}, {"detailedForecast"}};
constexpr JsonField kHourlyPeriod[] = {{"temperature"}, {"temperatureUnit"}, {"shortForecast"}};

// Takes the temperature as an integer, so a null there is an error rather than 0. In array form a
// period reads as ["Tonight", "Clear", 41, "F", "Clear skies."], which gives the name Tonight and
// the temperature 41.
NwsForecastPeriod read_forecast_period(const JsonNode& node) {
  JsonRecord r(node, "NwsForecastPeriod", kForecastPeriod);
  NwsForecastPeriod p;
  p.name = read_json_string(r.required(0));
  p.short_forecast = read_json_string(r.required(1));
  p.temperature = read_json_i64(r.required(2));
  p.temperature_unit = read_json_string(r.required(3));
  p.detailed_forecast = read_json_string(r.required(4));
  return p;
}

// The temperature comes first here but third in a forecast period, so the indexes of the two
// readers are not interchangeable.
NwsHourlyPeriod read_hourly_period(const JsonNode& node) {
  JsonRecord r(node, "NwsHourlyPeriod", kHourlyPeriod);
  NwsHourlyPeriod p;
  p.temperature = read_json_i64(r.required(0));
  p.temperature_unit = read_json_string(r.required(1));
  p.short_forecast = read_json_string(r.required(2));
  return p;
}

}  // namespace

Result<NwsPoints> decode_nws_points(std::string_view text) {
  return decode_json<NwsPoints>(text, [](const JsonNode& root) {
    JsonRecord r(root, "NwsPoints", kSingleProperties);
    // Index 0 of the outer record is the nested object; the quoted struct name is what error
    // messages show.
    JsonRecord p(r.required(0), "NwsPointsProperties", kPointsProperties);
    NwsPoints out;
    out.properties.forecast = read_json_string(p.required(0));
    out.properties.forecast_hourly = read_json_string(p.required(1));
    return out;
  });
}

Result<NwsForecast> decode_nws_forecast(std::string_view text) {
  return decode_json<NwsForecast>(text, [](const JsonNode& root) {
    JsonRecord r(root, "NwsForecast", kSingleProperties);
    JsonRecord p(r.required(0), "NwsForecastProperties", kForecastProperties);
    NwsForecast out;
    out.properties.update_time = read_json_string(p.required(0));
    out.properties.periods = read_json_sequence<NwsForecastPeriod>(p.required(1), read_forecast_period);
    return out;
  });
}

Result<NwsHourlyForecast> decode_nws_hourly(std::string_view text) {
  return decode_json<NwsHourlyForecast>(text, [](const JsonNode& root) {
    JsonRecord r(root, "NwsHourlyForecast", kSingleProperties);
    JsonRecord p(r.required(0), "NwsHourlyProperties", kHourlyProperties);
    NwsHourlyForecast out;
    out.properties.periods = read_json_sequence<NwsHourlyPeriod>(p.required(0), read_hourly_period);
    return out;
  });
}

}  // namespace kavlon::weather
