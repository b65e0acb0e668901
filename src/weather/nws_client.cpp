/*
 * Builds a one-line weather ticker from three National Weather Service requests made one after
 * another. The first, by coordinates, returns the addresses of the forecast and the hourly
 * forecast, so it has to come first. Each request goes through `get_record`, which turns
 * transport, status and decoding failures into one error text, and the first failure ends the
 * whole fetch without a partial ticker. The collected items are joined with " | ". Symbols are
 * chosen by searching the forecast text for keywords.
 */
#include "weather/nws_client.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/ascii.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "net/http.h"
#include "weather/nws_records.h"

namespace kavlon::weather {

namespace {

Result<NwsHttpReply> curl_transport(const NwsHttpGet& get) {
  net::HttpRequest request;
  request.url = get.url;
  request.headers = {{"Accept", "application/geo+json"}};
  request.user_agent = get.user_agent;
  request.connect_timeout = get.connect_timeout;
  request.total_timeout = get.total_timeout;
  request.max_body_bytes = get.max_body_bytes;
  // A reply of 400 or more must come back as a reply, not an error, so that `get_record` can quote
  // its body in the message.
  request.status_is_error = false;
  request.stop = get.stop;
  auto response = net::http_send(request);
  if (!response) {
    // The client's texts begin with the URL; ours name it already.
    std::string text = response.error();
    if (auto at = text.find(": "); at != std::string::npos) text.erase(0, at + 2);
    return make_error(std::move(text));
  }
  return NwsHttpReply{response->status, std::move(response->body)};
}

// One GET and its record, or the call's error text.
template <typename Record>
Result<Record> get_record(const NwsClientOptions& options, std::string_view user_agent, const std::string& url,
                          Result<Record> (*decode)(std::string_view)) {
  // A transport set in the options takes the place of the HTTP client; both get the same limits
  // and stop token, and both report errors that are given the address here.
  NwsHttpGet get{url, std::string(user_agent), options.connect_timeout, options.total_timeout,
                 options.max_body_bytes, options.stop};
  auto reply = options.transport ? options.transport(get) : curl_transport(get);
  if (!reply) return make_error("NWS request failed for " + url + ": " + reply.error());
  if (reply->status >= 400) return make_error(nws_status_error(reply->status, url, reply->body));
  auto record = decode(reply->body);
  if (!record) return make_error("NWS JSON decode failed for " + url + ": " + record.error());
  return record;
}

std::string temperature_text(std::int64_t temperature, std::string_view unit) {
  return std::to_string(temperature) + "°" + std::string(unit);
}

}  // namespace

namespace {

// Groups with fewer than four keywords leave empty views at the end of the array. The search must
// skip them, because an empty text is found in every string and would make its group match any
// forecast.
struct SymbolGroup {
  std::array<std::string_view, 4> keywords;  // empty entries unused
  std::string_view symbol;
};

// Tested in this order; the first group with a keyword in the forecast wins. Fog and wind are
// weather-map signs from the Basic Multilingual Plane: the board's toolkit draws 16-bit
// characters only, so the pictographs U+1F32B and U+1F32C would show as "�".
constexpr std::array<SymbolGroup, 7> kSymbolGroups = {{
    {{"thunder", "t-storm", "tstorm"}, "\u26A1"},       // ⚡
    {{"snow", "flurr", "sleet", "blizzard"}, "\u2744"},  // ❄
    {{"rain", "shower", "drizzle"}, "\u2614"},           // ☔
    {{"fog", "mist", "haze"}, "\u2261"},                 // ≡, the fog sign
    {{"cloud", "overcast"}, "\u2601"},                   // ☁
    {{"sun", "clear", "fair"}, "\u2600"},                // ☀
    {{"wind", "breezy"}, "\u224B"},                      // ≋, moving air
}};
constexpr std::string_view kNoSymbolMatch = "\u26C5";  // ⛅

}  // namespace

// Keywords match inside words, so "Showers" matches "shower". Group order settles mixed texts:
// "Rain And Snow" gets the snow sign, and "Cloudy Then Sunny" the cloud.
std::string_view icon_for_forecast(std::string_view text) {
  const std::string lower = ascii_lower(text);
  for (const auto& g : kSymbolGroups) {
    for (auto k : g.keywords) {
      if (!k.empty() && lower.find(k) != std::string::npos) return g.symbol;
    }
  }
  return kNoSymbolMatch;
}

// Lists every symbol that `icon_for_forecast` can return, the fallback last. The views point at
// constants and stay valid.
std::vector<std::string_view> forecast_symbols() {
  std::vector<std::string_view> out;
  for (const auto& g : kSymbolGroups) out.push_back(g.symbol);
  out.push_back(kNoSymbolMatch);
  return out;
}

std::string nws_status_error(long status, std::string_view url, std::string_view body) {
  // The repaired body is a temporary, so the trimmed text is copied within this statement.
  std::string text(trim_white_space(utf8_replace_invalid(body)));
  if (text.size() > 200) {
    // Steps back from byte 200 to the start of a character, so none is cut in half. If a
    // three-byte character fills bytes 199 to 201, the cut moves to 199 and the character is
    // dropped whole.
    std::size_t cut = 200;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    text += "\u2026";
  }
  return "NWS " + std::to_string(status) + " for " + std::string(url) + ": " + text;
}

Result<std::string> fetch_nws_ticker(std::optional<tz::ZoneRef> zone, std::string_view user_agent,
                                     std::uint64_t max_periods, double latitude, double longitude) {
  return fetch_nws_ticker(NwsClientOptions{}, zone, user_agent, max_periods, latitude, longitude);
}

Result<std::string> fetch_nws_ticker(const NwsClientOptions& options, std::optional<tz::ZoneRef> zone,
                                     std::string_view user_agent, std::uint64_t max_periods, double latitude,
                                     double longitude) {
  // A request for 0 periods becomes 2 and one for 100 becomes 40; the lower bound keeps room for
  // the two detailed periods.
  const std::size_t wanted = static_cast<std::size_t>(std::clamp<std::uint64_t>(max_periods, 2, 40));

  const std::string points_url =
      options.origin + "/points/" + format_coordinate(latitude) + "," + format_coordinate(longitude);
  auto points = get_record<NwsPoints>(options, user_agent, points_url, decode_nws_points);
  if (!points) return make_error(points.error());
  auto forecast = get_record<NwsForecast>(options, user_agent, points->properties.forecast, decode_nws_forecast);
  if (!forecast) return make_error(forecast.error());
  auto hourly = get_record<NwsHourlyForecast>(options, user_agent, points->properties.forecast_hourly,
                                              decode_nws_hourly);
  if (!hourly) return make_error(hourly.error());

  std::vector<std::string> items;
  // Stays "Unknown" when the update time cannot be parsed; a bad time does not fail the ticker.
  std::string updated = "Unknown";
  if (auto t = tz::parse_rfc3339(forecast->properties.update_time)) {
    updated = tz::format_in_zone(zone ? *zone : tz::local_zone(), *t, "%b %-d, %Y, %-I:%M %p %:z");
  }
  items.push_back("Weather updated: " + updated);

  NwsHourlyPeriod now{0, "F", ""};
  if (!hourly->properties.periods.empty()) now = hourly->properties.periods.front();
  std::string current = std::string(icon_for_forecast(now.short_forecast)) + " " +
                        temperature_text(now.temperature, now.temperature_unit);
  // The text is added only when there is one, so the item does not end in a stray space.
  if (!now.short_forecast.empty()) current += " " + now.short_forecast;
  items.push_back(std::move(current));

  const auto& periods = forecast->properties.periods;
  for (std::size_t i = 0; i < periods.size() && i < wanted; ++i) {
    const auto& p = periods[i];
    std::string_view name = trim_white_space(p.name);
    // The first two periods carry the long forecast, which has its temperatures in words; later
    // ones get a short text with the number added.
    if (i < 2) {
      items.push_back(std::string(icon_for_forecast(p.short_forecast)) + " " + std::string(name) + ": " +
                      std::string(trim_white_space(p.detailed_forecast)));
      continue;
    }
    std::string_view short_text = trim_white_space(p.short_forecast);
    // A skipped period still counts towards `wanted`, because the index runs over the periods as
    // received: with 5 wanted and one of the later ones blank, 4 are shown.
    if (name.empty() || short_text.empty()) continue;
    items.push_back(std::string(icon_for_forecast(short_text)) + " " + std::string(name) + " " +
                    temperature_text(p.temperature, p.temperature_unit) + ": " + std::string(short_text));
  }

  std::string out;
  for (const auto& item : items) {
    // The first item is never empty, so an empty `out` marks exactly the first round and no
    // separator leads the line.
    if (!out.empty()) out += " | ";
    out += item;
  }
  return out;
}

}  // namespace kavlon::weather
