/*
 * One table row per endpoint holds its method, path, time-out, reply cap and error prefixes;
 * address building, request building and error texts look their row up by the Endpoint value. A
 * caller builds the address first, passes it to companion_request, then sends the result with
 * send_companion_request. The same Endpoint has to be used throughout, since nothing compares the
 * address with the row that supplies the method and limits.
 */
#include "remote/endpoints.h"

#include <iterator>

#include "base/white_space.h"
#include "config/services.h"
#include "net/url.h"
#include "remote/protocol.h"

namespace kavlon::remote {
namespace {

using namespace std::chrono_literals;

// In the order of Endpoint.
constexpr EndpointSpec kSpecs[] = {
    {net::HttpMethod::Get, "/api/fleet/board/config", 15s, kMaxConfigReplyBytes,
     "remote configuration request failed: ", "invalid remote response: "},
    {net::HttpMethod::Post, "/api/v2/device/sync", 15s, kMaxConfigReplyBytes, "remote sync failed: ",
     "invalid remote sync response: "},
    {net::HttpMethod::Post, "/api/fleet/pair/start", 15s, kMaxSmallReplyBytes, "pairing request failed: ",
     "invalid pairing response: "},
    {net::HttpMethod::Post, "/api/v2/pair/start", 15s, kMaxSmallReplyBytes, "pairing request failed: ",
     "invalid pairing response: "},
    {net::HttpMethod::Post, "/api/v2/device/screenshots", 30s, kMaxSmallReplyBytes, "screenshot upload failed: ",
     "invalid screenshot upload response: "},
    {net::HttpMethod::Post, "/api/v2/device/credentials/rotate", 15s, kMaxSmallReplyBytes,
     "credential rotation failed: ", "invalid credential rotation response: "},
};

// Catches a row missing or left over: credential_rotation has value 5, so six rows are needed.
// This holds only while it is the last enumerator, and two swapped rows would still pass.
static_assert(std::size(kSpecs) == static_cast<std::size_t>(Endpoint::credential_rotation) + 1);

std::string url_of(Endpoint endpoint, std::string_view service_url) {
  return service_base(service_url) + std::string(endpoint_spec(endpoint).path);
}

}  // namespace

// The index is not range-checked, so `endpoint` must be a declared enumerator. The reference stays
// valid for the whole run, as the table is static.
const EndpointSpec& endpoint_spec(Endpoint endpoint) { return kSpecs[static_cast<std::size_t>(endpoint)]; }

std::string_view without_trailing_slashes(std::string_view address) {
  while (address.ends_with('/')) address.remove_suffix(1);
  return address;
}

std::string service_base(std::string_view service_url) {
  return std::string(without_trailing_slashes(trim_white_space(service_url)));
}

std::string config_poll_url(std::string_view service_url, std::uint64_t applied_revision) {
  return url_of(Endpoint::config_poll, service_url) + "?revision=" + std::to_string(applied_revision) +
         "&app_version=" + std::string(kAppVersion) + "&platform=" + std::string(kPlatform);
}

std::string device_sync_url(std::string_view service_url) { return url_of(Endpoint::device_sync, service_url); }

std::string pairing_url(std::string_view service_url, std::uint8_t protocol_version) {
  return url_of(protocol_version > 1 ? Endpoint::pairing_v2 : Endpoint::pairing_v1, service_url);
}

// The command id is free text, so it is percent-encoded: a raw "&" or "#" in it would end the
// parameter early.
std::string screenshot_upload_url(std::string_view service_url, std::string_view command_id) {
  return url_of(Endpoint::screenshot_upload, service_url) + "?command_id=" + net::percent_encode(command_id);
}

std::string credential_rotation_url(std::string_view service_url, std::string_view command_id) {
  return url_of(Endpoint::credential_rotation, service_url) + "?command_id=" + net::percent_encode(command_id);
}

net::HttpRequest companion_request(Endpoint endpoint, std::string url, std::string_view token, std::string body,
                                   std::string content_type, std::stop_token stop) {
  const EndpointSpec& spec = endpoint_spec(endpoint);
  net::HttpRequest request;
  request.method = spec.method;
  request.url = std::move(url);
  request.https_only = true;
  // The token travels in the header and, for sync and pairing, inside the body's configuration.
  request.redirects = net::Redirects::same_origin;
  // Both limits take the same value, so a slow connection may use up the whole allowance but
  // cannot extend it: 30 s in total for a screenshot, 15 s for the rest.
  request.connect_timeout = spec.timeout;
  request.total_timeout = spec.timeout;
  request.max_body_bytes = spec.max_reply_bytes;
  request.user_agent = std::string(config::services::product_name) + "/" + std::string(kAppVersion);
  // With no token the header is left out altogether, rather than sent as "Bearer " with nothing
  // after it.
  if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + std::string(token));
  request.body = std::move(body);
  request.content_type = std::move(content_type);
  request.stop = std::move(stop);
  return request;
}

Result<net::HttpResponse> send_companion_request(Endpoint endpoint, const net::HttpRequest& request) {
  auto response = net::http_send(request);
  if (!response) return make_error(std::string(endpoint_spec(endpoint).request_failed_prefix) + response.error());
  return response;
}

std::string reply_failure_text(Endpoint endpoint, std::string_view reader_error) {
  return std::string(endpoint_spec(endpoint).reply_failed_prefix) + "Failed to read JSON: " + std::string(reader_error);
}

}  // namespace kavlon::remote
