#include "weather/nws_records.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <limits>
#include <set>

namespace kavlon::weather {

namespace {

using nlohmann::json;

// Thrown inside the reader and turned into the error text at its edge.
struct DecodeError {
  std::string message;
};

[[noreturn]] void fail(std::string message) { throw DecodeError{std::move(message)}; }

constexpr int kMaxDepth = 64;

// How a value is described in "invalid type" texts.
std::string describe(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer: return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
    case json::value_t::number_unsigned: return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
    case json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case json::value_t::string: return "string " + v.dump();
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return "value";
  }
}

std::string read_string(const json& v) {
  if (!v.is_string()) fail("invalid type: " + describe(v) + ", expected a string");
  return v.get<std::string>();
}

std::int64_t read_i64(const json& v) {
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<std::int64_t>();
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return static_cast<std::int64_t>(u);
    fail("invalid value: integer `" + std::to_string(u) + "`, expected i64");
  }
  fail("invalid type: " + describe(v) + ", expected i64");
}

// A record's fields, in order, read from an object by name or from an array by position.
class RecordReader {
 public:
  RecordReader(const json& v, std::string_view record, std::size_t field_count)
      : v_(v), record_(record), count_(field_count) {
    if (!v.is_object() && !v.is_array()) fail("invalid type: " + describe(v) + ", expected struct " + record_);
    if (v.is_array() && v.size() != count_) {
      fail("invalid length " + std::to_string(v.size()) + ", expected struct " + record_ + " with " +
           std::to_string(count_) + (count_ == 1 ? " element" : " elements"));
    }
  }
  const json& field(std::size_t index, const char* key) const {
    if (v_.is_array()) return v_[index];
    auto it = v_.find(key);
    if (it == v_.end()) fail(std::string("missing field `") + key + "` in struct " + record_);
    return *it;
  }

 private:
  const json& v_;
  std::string record_;
  std::size_t count_;
};

template <typename T, typename F>
std::vector<T> read_sequence(const json& v, F&& read_one) {
  if (!v.is_array()) fail("invalid type: " + describe(v) + ", expected a sequence");
  std::vector<T> out;
  out.reserve(v.size());
  for (const auto& item : v) out.push_back(read_one(item));
  return out;
}

NwsForecastPeriod read_forecast_period(const json& v) {
  RecordReader r(v, "NwsForecastPeriod", 5);
  NwsForecastPeriod p;
  p.name = read_string(r.field(0, "name"));
  p.short_forecast = read_string(r.field(1, "shortForecast"));
  p.temperature = read_i64(r.field(2, "temperature"));
  p.temperature_unit = read_string(r.field(3, "temperatureUnit"));
  p.detailed_forecast = read_string(r.field(4, "detailedForecast"));
  return p;
}

NwsHourlyPeriod read_hourly_period(const json& v) {
  RecordReader r(v, "NwsHourlyPeriod", 3);
  NwsHourlyPeriod p;
  p.temperature = read_i64(r.field(0, "temperature"));
  p.temperature_unit = read_string(r.field(1, "temperatureUnit"));
  p.short_forecast = read_string(r.field(2, "shortForecast"));
  return p;
}

// Parses the text, refusing a member repeated within one object (the default reader would
// silently keep one of them) and nesting deeper than any NWS record needs.
json parse_strict(std::string_view text) {
  std::vector<std::set<std::string>> open_objects;
  auto check = [&](int depth, json::parse_event_t event, json& parsed) -> bool {
    switch (event) {
      case json::parse_event_t::object_start:
        open_objects.emplace_back();
        [[fallthrough]];
      case json::parse_event_t::array_start:
        if (depth >= kMaxDepth) fail("recursion limit exceeded");
        break;
      case json::parse_event_t::object_end:
        if (!open_objects.empty()) open_objects.pop_back();
        break;
      case json::parse_event_t::key:
        if (!open_objects.empty() && !open_objects.back().insert(parsed.get<std::string>()).second) {
          fail("duplicate field `" + parsed.get<std::string>() + "`");
        }
        break;
      default:
        break;
    }
    return true;
  };
  try {
    return json::parse(text.begin(), text.end(), check);
  } catch (const json::exception& e) {
    std::string what = e.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (auto close = what.find("] "); what.starts_with("[json.exception") && close != std::string::npos) {
      what.erase(0, close + 2);
    }
    fail(what);
  }
}

template <typename T>
Result<T> decode(std::string_view text, const std::function<T(const json&)>& read) {
  try {
    return read(parse_strict(text));
  } catch (const DecodeError& e) {
    return make_error(e.message);
  }
}

}  // namespace

Result<NwsPoints> decode_nws_points(std::string_view text) {
  return decode<NwsPoints>(text, [](const json& v) {
    RecordReader r(v, "NwsPoints", 1);
    const json& props = r.field(0, "properties");
    RecordReader p(props, "NwsPointsProperties", 2);
    NwsPoints out;
    out.properties.forecast = read_string(p.field(0, "forecast"));
    out.properties.forecast_hourly = read_string(p.field(1, "forecastHourly"));
    return out;
  });
}

Result<NwsForecast> decode_nws_forecast(std::string_view text) {
  return decode<NwsForecast>(text, [](const json& v) {
    RecordReader r(v, "NwsForecast", 1);
    const json& props = r.field(0, "properties");
    RecordReader p(props, "NwsForecastProperties", 2);
    NwsForecast out;
    out.properties.update_time = read_string(p.field(0, "updateTime"));
    out.properties.periods = read_sequence<NwsForecastPeriod>(p.field(1, "periods"), read_forecast_period);
    return out;
  });
}

Result<NwsHourlyForecast> decode_nws_hourly(std::string_view text) {
  return decode<NwsHourlyForecast>(text, [](const json& v) {
    RecordReader r(v, "NwsHourlyForecast", 1);
    const json& props = r.field(0, "properties");
    RecordReader p(props, "NwsHourlyProperties", 1);
    NwsHourlyForecast out;
    out.properties.periods = read_sequence<NwsHourlyPeriod>(p.field(0, "periods"), read_hourly_period);
    return out;
  });
}

}  // namespace kavlon::weather
