#pragma once
// The companion service's endpoints: where each request goes, how it is sent, and how its
// reply is judged.
//
// Every request: https only, redirects followed only within the service's own origin (one to
// another site fails the request like a refused connection; the peer is always verified), one overall
// time-out covering connecting, sending and reading, an explicit cap on the reply body, and
// `Authorization: Bearer {board_token}` with the token exactly as stored (pairing sends it only
// when the stored token is not empty). A token holding CR, LF or NUL is refused by the HTTP
// client before anything is sent; the token appears in no error text.
//
// Judging a reply, the same for every endpoint:
//   - a transport failure or a status of 400 or above fails the request, the body unread:
//     "{request prefix}{the HTTP client's text}" ("remote sync failed: https://h/api/v2/device/
//     sync: status code 401");
//   - any other reply is read as the expected record; a body that is not one fails the reply:
//     "{reply prefix}Failed to read JSON: {the reader's text}".
//
// Pure, except send_companion_request, which blocks (worker threads only).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <stop_token>
#include <string_view>

#include "base/result.h"
#include "config/payment_links.h"
#include "net/http.h"

namespace kavlon::remote {

enum class Endpoint {
  config_poll,          // protocol 1: GET /api/fleet/board/config?revision=…&app_version=…&platform=…
  device_sync,          // protocol 2: POST /api/v2/device/sync
  pairing_v1,           // POST /api/fleet/pair/start
  pairing_v2,           // POST /api/v2/pair/start
  screenshot_upload,    // POST /api/v2/device/screenshots?command_id=…
  credential_rotation,  // POST /api/v2/device/credentials/rotate?command_id=…
};

struct EndpointSpec {
  net::HttpMethod method;
  std::string_view path;  // after the service base, up to the query
  std::chrono::seconds timeout;
  std::size_t max_reply_bytes;
  std::string_view request_failed_prefix;  // "remote sync failed: "
  std::string_view reply_failed_prefix;    // "invalid remote sync response: "
};

const EndpointSpec& endpoint_spec(Endpoint endpoint);

// Largest imported QR picture as a data URI: "data:image/jpeg;base64," and its Base64 text
// (4 bytes per 3, padded).
inline constexpr std::size_t kMaxQrDataUriBytes =
    std::string_view("data:image/jpeg;base64,").size() + 4 * ((config::max_imported_qr_image_bytes + 2) / 3);
// Largest reply that may carry a whole configuration (about 61 MiB): five such pictures, and
// 8 MiB for every other setting and for escapes such as "\/" in the Base64 text, far more
// than any real board's. The HTTP client's 16 MiB default would refuse a board with imported
// pictures.
inline constexpr std::size_t kMaxConfigReplyBytes = 5 * kMaxQrDataUriBytes + (std::size_t{8} << 20);
// Largest reply of the small records (pairing, upload, rotation).
inline constexpr std::size_t kMaxSmallReplyBytes = std::size_t{1} << 20;

// The address with every trailing '/' removed, as shown to the owner ("{address}/companion/").
std::string_view without_trailing_slashes(std::string_view address);

// `service_url` without surrounding white space and without every trailing "/".
std::string service_base(std::string_view service_url);

std::string config_poll_url(std::string_view service_url, std::uint64_t applied_revision);
std::string device_sync_url(std::string_view service_url);
// Protocol 1 or less pairs through /api/fleet, anything higher through /api/v2.
std::string pairing_url(std::string_view service_url, std::uint8_t protocol_version);
std::string screenshot_upload_url(std::string_view service_url, std::string_view command_id);
std::string credential_rotation_url(std::string_view service_url, std::string_view command_id);

// The request for an endpoint. `token` empty: no Authorization header (pairing only; the other
// callers never start without a token). A POST body goes with its media type. `stop` ends the
// request at once (its job was let go, or the board is closing).
net::HttpRequest companion_request(Endpoint endpoint, std::string url, std::string_view token,
                                   std::string body = {}, std::string content_type = {}, std::stop_token stop = {});

// Sends the request and judges the transfer: the reply on a status below 400, else the failure
// text with the endpoint's request prefix.
Result<net::HttpResponse> send_companion_request(Endpoint endpoint, const net::HttpRequest& request);

// The failure text of a reply body that is not the expected record.
std::string reply_failure_text(Endpoint endpoint, std::string_view reader_error);

}  // namespace kavlon::remote
