#pragma once
// The weather service client: three GETs to the US National Weather Service (points,
// forecast, hourly forecast) turned into one line of ticker text. Blocking and stateless;
// meant for the weather worker thread. Several calls may run at once.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "tz/tz.h"

namespace kavlon::weather {

inline constexpr std::string_view kNwsOrigin = "https://api.weather.gov";

// What one GET returned: a response (any status) or the transport failure's text.
struct NwsHttpReply {
  long status = 0;
  std::string body;
};
struct NwsHttpGet {
  std::string url;
  std::string user_agent;
  std::chrono::milliseconds connect_timeout;
  std::chrono::milliseconds total_timeout;
  std::size_t max_body_bytes;
  std::stop_token stop;  // ends the request at once (net/http.h)
};
// The transport seam: the real client (net/http) by default; tests may pass their own.
using NwsTransport = std::function<Result<NwsHttpReply>(const NwsHttpGet&)>;

struct NwsClientOptions {
  // Scheme, host and optional port, no trailing slash; tests point it at 127.0.0.1.
  std::string origin{kNwsOrigin};
  std::chrono::milliseconds connect_timeout{std::chrono::seconds(6)};
  std::chrono::milliseconds total_timeout{std::chrono::seconds(12)};
  // A forecast is tens of kilobytes; anything far larger is not the service.
  std::size_t max_body_bytes = 4u << 20;
  NwsTransport transport;  // empty: the libcurl client
  // Once requested, the request under way ends at once and the call fails with its error
  // ("NWS request failed for {url}: cancelled"); no further request is made.
  std::stop_token stop;
};

// The complete ticker text, items joined with " | ": "Weather updated: {time}", the current
// conditions, the first two periods in full, then short items up to `max_periods` (clamped to
// 2..40). `zone` none means the system's local zone (for the update time). The error is one
// line: "NWS request failed for {url}: …", "NWS {status} for {url}: {body, at most 200 bytes}"
// or "NWS JSON decode failed for {url}: …". Worker threads only.
Result<std::string> fetch_nws_ticker(std::optional<tz::ZoneRef> zone, std::string_view user_agent,
                                     std::uint64_t max_periods, double latitude, double longitude);
Result<std::string> fetch_nws_ticker(const NwsClientOptions& options, std::optional<tz::ZoneRef> zone,
                                     std::string_view user_agent, std::uint64_t max_periods, double latitude,
                                     double longitude);

// The weather symbol of a short forecast text (ASCII-lower-cased keyword match; ⛅ when none).
// Every symbol is one character of the Basic Multilingual Plane.
std::string_view icon_for_forecast(std::string_view text);
// Every symbol icon_for_forecast can return, for checks that the board's fonts draw them.
std::vector<std::string_view> forecast_symbols();

// "NWS {status} for {url}: {body}" with the body decoded (invalid UTF-8 replaced), trimmed and
// cut to 200 bytes on a character boundary followed by "…" when longer.
std::string nws_status_error(long status, std::string_view url, std::string_view body);

}  // namespace kavlon::weather
