#pragma once
// A blocking HTTP/1.1 client over libcurl, one request per call. Meant for worker threads (a
// call may take up to its total time-out); thread-safe, nothing shared between calls.
//
// URLs are read by the one parser of net/url.h. Fixed for every request: only http and https
// (redirects included), at most 10 redirects (which ones: HttpRequest::redirects), TLS peer and
// host name always verified
// (SSL_CERT_FILE may name the trusted authorities, see HttpRequest::ca_file; nothing turns
// verification off), no signals (safe in threads), never verbose.
// Errors are one-line texts beginning with the URL (a password in it shown as "***"):
//   "{url}: status code {n}"            status 400 or above (see HttpRequest::status_is_error)
//   "{url}: response body exceeds {n} bytes"
//   "{url}: {transport failure}"        name resolution, connection, TLS, time-out, ...
//   "{url}: redirect to {origin} refused"  a redirect the request's policy does not follow
//   "{url}: cancelled"                  the request's stop token was triggered

#include <chrono>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace kavlon::net {

using Headers = std::vector<std::pair<std::string, std::string>>;

enum class HttpMethod { Get, Post };

// Which redirects a request follows.
enum class Redirects {
  follow,  // any http or https address (https only with https_only)
  // Only within the request's own origin (scheme, host and port). For a request that carries a
  // credential: libcurl drops Authorization on a redirect to another host but would send the
  // body again, and a body may hold the credential too.
  same_origin,
};

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  // Sent as given, in order. Do not set Content-Type here for a body: use `content_type`.
  Headers headers;
  // Empty: no User-Agent header.
  std::string user_agent;
  // POST only: the body bytes, sent unchanged (empty: an empty body), and its media type
  // (empty: no Content-Type header).
  std::string body;
  std::string content_type;
  // Zero means no limit of our own (connecting still ends at libcurl's 300 s).
  std::chrono::milliseconds connect_timeout{std::chrono::seconds(10)};
  // Whole request: connecting, sending and reading the full response, redirects included.
  std::chrono::milliseconds total_timeout{std::chrono::seconds(120)};
  // Largest accepted response body; checked while receiving, the transfer stops as soon as it
  // is passed. A body of exactly this size is accepted.
  std::size_t max_body_bytes = 16 * 1024 * 1024;
  // For credentialed requests: refuse a plain http URL and any redirect to one.
  bool https_only = false;
  // A redirect the policy refuses ends the request as a transport failure; nothing is sent to
  // its target.
  Redirects redirects = Redirects::follow;
  // False: a status of 400 or above is returned as a response like any other, body included.
  bool status_is_error = true;
  // PEM file of certificate authorities trusted in place of the system's roots; meant for
  // tests against a local TLS server. Empty: the file named by SSL_CERT_FILE when that is set
  // and not empty (as OpenSSL programs do), else the system's roots.
  std::string ca_file;
  // Ends the transfer at once when stop is requested (a replaced picture, a closed board),
  // whatever the time-outs: the stopping thread wakes the transfer's wait. A name lookup under
  // way is not waited for either (it ends on libcurl's own thread). Default: never stopped.
  std::stop_token stop;
};

// A request with a JSON text body ("application/json").
HttpRequest json_post(std::string url, std::string json_text);

struct HttpResponse {
  long status = 0;
  // Of the final response after redirects, names as the server sent them.
  Headers headers;
  // The Content-Type header's value; empty when absent.
  std::string content_type;
  // Body bytes.
  std::string body;
  // The address of the final response (differs from the request's after a redirect).
  std::string final_url;

  // First header of that name (ASCII case-insensitive); nullopt when absent.
  std::optional<std::string> header(std::string_view name) const;
};

enum class HttpFailure {
  None,
  Refused,       // not a usable http(s) URL, or plain http with https_only
  Transport,     // resolution, connection, TLS, time-out, broken reply, bad or refused redirect
  Status,        // status 400 or above while status_is_error is set
  BodyTooLarge,  // more than max_body_bytes
  Cancelled,     // the request's stop token was triggered
};

// Performs one request and blocks until it ends. `failure`, when given, receives why it failed
// (HttpFailure::None on success), for callers with a message of their own for one case.
Result<HttpResponse> http_send(const HttpRequest& request, HttpFailure* failure = nullptr);

// GET with the defaults above.
Result<HttpResponse> http_get(std::string url);

}  // namespace kavlon::net
