#include "net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "base/ascii.h"
#include "base/shown_value.h"
#include "base/white_space.h"
#include "net/url.h"

namespace kavlon::net {
namespace {

constexpr int kMaxRedirects = 10;

bool curl_ready() {
  // curl_global_init is not safe to race; a function-local static runs it exactly once.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

bool has_line_break_or_nul(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// libcurl's texts may end in a line break; a message is one line.
std::string one_line(std::string_view s) {
  std::string out(trim_ascii_white_space(s));
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return out;
}

struct Transfer {
  CURL* handle = nullptr;
  std::size_t max_body = 0;
  bool stop_on_error_status = false;
  HttpResponse response;
  bool too_large = false;
  bool error_status_seen = false;
  bool out_of_memory = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (t->stop_on_error_status) {
    long status = 0;
    curl_easy_getinfo(t->handle, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400) {
      // The body of an error reply is not wanted; stop instead of downloading it.
      t->error_status_seen = true;
      return 0;
    }
  }
  if (n > t->max_body - t->response.body.size()) {
    t->too_large = true;
    return 0;
  }
  try {
    t->response.body.append(data, n);
  } catch (const std::bad_alloc&) {
    t->out_of_memory = true;
    return 0;
  }
  return n;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  const std::string_view line(data, n);
  try {
    if (line.starts_with("HTTP/")) {
      // A new response begins (after a redirect or an interim 1xx): keep only the last one.
      t->response.headers.clear();
      t->response.body.clear();
    } else if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      if (!t->response.headers.empty()) t->response.headers.back().second += " " + std::string(trim_ascii_white_space(line));
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
      t->response.headers.emplace_back(std::string(trim_ascii_white_space(line.substr(0, colon))),
                                       std::string(trim_ascii_white_space(line.substr(colon + 1))));
    }
  } catch (const std::bad_alloc&) {
    t->out_of_memory = true;
    return 0;
  }
  return n;
}

struct CurlDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// The longest one wait for the transfer sleeps; libcurl shortens it to its own next deadline,
// and a stop wakes it at once.
constexpr int kLongestPollMs = 1000;

// Runs the transfer of `h` to its end, like curl_easy_perform, but through a multi handle whose
// wait a stop wakes at once (curl_multi_wakeup from the stopping thread): a request asked to
// stop ends then, not at libcurl's next progress call. `cancelled` is set when it ended so.
// A failure to take the transfer off the multi handle is written to `error_text` (libcurl's
// error buffer of `h`) and ends the request.
CURLcode perform_stoppable(CURL* h, const std::stop_token& stop, bool& cancelled, char* error_text) {
  cancelled = false;
  if (!stop.stop_possible()) return curl_easy_perform(h);
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!multi) return CURLE_OUT_OF_MEMORY;
  CURLM* m = multi.get();
  if (curl_multi_add_handle(m, h) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode result = CURLE_OK;
  {
    // Declared after the multi handle and gone before it is removed: the destructor waits for
    // a wakeup running on the stopping thread.
    std::stop_callback wake(stop, [m] { curl_multi_wakeup(m); });
    int running = 1;
    for (;;) {
      if (stop.stop_requested()) {
        cancelled = true;
        break;
      }
      if (curl_multi_perform(m, &running) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
      if (running == 0) {
        int left = 0;
        result = CURLE_GOT_NOTHING;
        while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
          if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) result = msg->data.result;
        }
        break;
      }
      if (curl_multi_poll(m, nullptr, 0, kLongestPollMs, nullptr) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
    }
  }
  // With CURLOPT_QUICK_EXIT set this does not wait for a name lookup still running.
  const CURLMcode removed = curl_multi_remove_handle(m, h);
  if (removed != CURLM_OK && result == CURLE_OK) {
    // The answer is not to be trusted, nor the handle reused for a redirect's next hop.
    std::snprintf(error_text, CURL_ERROR_SIZE, "could not end the transfer: %s", curl_multi_strerror(removed));
    result = CURLE_FAILED_INIT;
  }
  // A stop that came while the last bytes arrived still ends the request as stopped: whoever
  // stopped it wants no answer.
  if (stop.stop_requested()) cancelled = true;
  return result;
}

// The bundle of certificate authorities to trust: the request's own, else SSL_CERT_FILE as
// OpenSSL programs honour it (it replaces the system's roots), else libcurl's default. Either
// way the peer and its host name are verified.
std::string trusted_ca_file(const HttpRequest& request) {
  if (!request.ca_file.empty()) return request.ca_file;
  const char* from_environment = std::getenv("SSL_CERT_FILE");
  return from_environment ? std::string(from_environment) : std::string();
}

Result<HttpResponse> fail(HttpFailure* out, HttpFailure kind, std::string message) {
  if (out) *out = kind;
  return make_error(std::move(message));
}

}  // namespace

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equal_ignoring_ascii_case(key, name)) return value;
  }
  return std::nullopt;
}

HttpRequest json_post(std::string url, std::string json_text) {
  HttpRequest request;
  request.method = HttpMethod::Post;
  request.url = std::move(url);
  request.body = std::move(json_text);
  request.content_type = "application/json";
  return request;
}

Result<HttpResponse> http_send(const HttpRequest& request, HttpFailure* failure) {
  if (failure) *failure = HttpFailure::None;
  const std::string shown_url = one_line(url_for_display(request.url));
  const auto refuse = [&](std::string_view why) {
    return fail(failure, HttpFailure::Refused, shown_url + ": " + std::string(why));
  };

  if (!curl_ready()) return refuse("HTTP client unavailable (libcurl did not initialise)");
  // The parser takes spaces in a path as a browser does; libcurl's transfer does not.
  const auto parts = request.url.find(' ') == std::string::npos ? parse_url(request.url) : std::nullopt;
  if (!parts) return refuse("not a valid URL");
  if (parts->scheme != "http" && parts->scheme != "https") {
    return refuse("unsupported URL scheme \"" + shown_value(parts->scheme) + "\" (only http and https)");
  }
  if (request.https_only && parts->scheme != "https") return refuse("only https is allowed here");
  for (const auto& [name, value] : request.headers) {
    if (name.empty() || has_line_break_or_nul(name) || has_line_break_or_nul(value) ||
        name.find(':') != std::string::npos) {
      return refuse("invalid request header");
    }
  }
  if (has_line_break_or_nul(request.user_agent) || has_line_break_or_nul(request.content_type)) {
    return refuse("invalid request header");
  }

  std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
  if (!handle) return fail(failure, HttpFailure::Transport, shown_url + ": could not create a transfer");
  CURL* h = handle.get();

  Transfer transfer;
  transfer.handle = h;
  transfer.max_body = request.max_body_bytes;
  transfer.stop_on_error_status = request.status_is_error;

  // A header given with an empty value is written "Name;", libcurl's spelling for that.
  std::unique_ptr<curl_slist, SlistDeleter> header_list;
  bool list_ok = true;
  const auto add_header = [&](const std::string& line) {
    curl_slist* grown = curl_slist_append(header_list.get(), line.c_str());
    if (!grown) {
      list_ok = false;
      return;
    }
    (void)header_list.release();
    header_list.reset(grown);
  };
  for (const auto& [name, value] : request.headers) {
    add_header(value.empty() ? name + ";" : name + ": " + value);
  }
  if (request.method == HttpMethod::Post) {
    // Without this libcurl labels every body as a form.
    add_header(request.content_type.empty() ? "Content-Type:" : "Content-Type: " + request.content_type);
  }
  // libcurl would wait for a "100 Continue" before large bodies; servers rarely send one.
  add_header("Expect:");
  if (!list_ok) return fail(failure, HttpFailure::Transport, shown_url + ": out of memory");

  const char* protocols = request.https_only ? "https" : "http,https";
  char error_text[CURL_ERROR_SIZE] = {};
  bool set_ok = true;
  const auto set = [&](CURLcode code) { set_ok = set_ok && code == CURLE_OK; };
  set(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text));
  set(curl_easy_setopt(h, CURLOPT_URL, request.url.c_str()));
  set(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(h, CURLOPT_VERBOSE, 0L));
  // A transfer ended while its name lookup runs (stopped, or timed out under a resolver that
  // does not answer) would wait for libcurl's lookup thread, seconds at worst; with this set,
  // libcurl lets that thread finish on its own and clean up after itself. A libcurl older than
  // 7.87 does not know the option and waits as before, so its refusal is no failure.
  (void)curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);
  set(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocols));
  set(curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, protocols));
  // Within one origin the redirects are followed here, hop by hop, so each target is checked
  // before anything is sent to it.
  const bool curl_follows = request.redirects == Redirects::follow;
  set(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, curl_follows ? 1L : 0L));
  set(curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects)));
  set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L));
  set(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout.count())));
  set(curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout.count())));
  // Refuses at once when the announced length is too large; on_body covers the rest.
  const auto announced_limit = static_cast<curl_off_t>(
      std::min<std::uint64_t>(request.max_body_bytes, static_cast<std::uint64_t>(INT64_MAX)));
  set(curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, announced_limit));
  set(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body));
  set(curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer));
  set(curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header));
  set(curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer));
  set(curl_easy_setopt(h, CURLOPT_HTTPHEADER, header_list.get()));
  if (!request.user_agent.empty()) set(curl_easy_setopt(h, CURLOPT_USERAGENT, request.user_agent.c_str()));
  const std::string ca_file = trusted_ca_file(request);
  if (!ca_file.empty()) set(curl_easy_setopt(h, CURLOPT_CAINFO, ca_file.c_str()));
  if (request.method == HttpMethod::Post) {
    set(curl_easy_setopt(h, CURLOPT_POST, 1L));
    set(curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size())));
    set(curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data()));
  }
  if (!set_ok) return fail(failure, HttpFailure::Transport, shown_url + ": could not configure the transfer");
  if (request.stop.stop_requested()) return fail(failure, HttpFailure::Cancelled, shown_url + ": cancelled");

  const auto deadline = std::chrono::steady_clock::now() + request.total_timeout;
  bool cancelled = false;
  CURLcode code = perform_stoppable(h, request.stop, cancelled, error_text);
  if (cancelled) return fail(failure, HttpFailure::Cancelled, shown_url + ": cancelled");
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  for (int hops = 0; !curl_follows && code == CURLE_OK && status >= 300 && status < 400; ++hops) {
    const char* target = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &target) != CURLE_OK || !target) break;  // no Location: an answer
    const char* current = nullptr;
    curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &current);
    const auto from = parse_url(current ? current : request.url);
    const auto to = parse_url(target);
    if (!from || !to || to->origin() != from->origin()) {
      const std::string where = to ? one_line(to->origin()) : std::string("an unreadable address");
      return fail(failure, HttpFailure::Transport, shown_url + ": redirect to " + where + " refused");
    }
    if (hops == kMaxRedirects) {
      return fail(failure, HttpFailure::Transport,
                  shown_url + ": more than " + std::to_string(kMaxRedirects) + " redirects");
    }
    // As libcurl does when it follows: 303, and 301 or 302 after a POST, go on as a GET
    // without the body; 307 and 308 repeat the request as it was.
    if (request.method == HttpMethod::Post && (status == 301 || status == 302 || status == 303)) {
      set(curl_easy_setopt(h, CURLOPT_HTTPGET, 1L));
    }
    set(curl_easy_setopt(h, CURLOPT_URL, target));
    if (request.total_timeout.count() > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return fail(failure, HttpFailure::Transport, shown_url + ": timed out while redirected");
      set(curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count())));
    }
    if (!set_ok) return fail(failure, HttpFailure::Transport, shown_url + ": could not configure the transfer");
    code = perform_stoppable(h, request.stop, cancelled, error_text);
    if (cancelled) return fail(failure, HttpFailure::Cancelled, shown_url + ": cancelled");
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  }
  const std::string status_error = shown_url + ": status code " + std::to_string(status);
  if (transfer.error_status_seen) return fail(failure, HttpFailure::Status, status_error);
  if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) {
    return fail(failure, HttpFailure::BodyTooLarge,
                shown_url + ": response body exceeds " + std::to_string(request.max_body_bytes) + " bytes");
  }
  if (transfer.out_of_memory) return fail(failure, HttpFailure::Transport, shown_url + ": out of memory");
  if (code != CURLE_OK) {
    const std::string detail = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
    return fail(failure, HttpFailure::Transport, shown_url + ": " + one_line(detail));
  }
  if (request.status_is_error && status >= 400) return fail(failure, HttpFailure::Status, status_error);

  HttpResponse response = std::move(transfer.response);
  response.status = status;
  const char* content_type = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &content_type) == CURLE_OK && content_type) {
    response.content_type = content_type;
  }
  const char* effective = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) {
    response.final_url = effective;
  }
  return response;
}

Result<HttpResponse> http_get(std::string url) {
  HttpRequest request;
  request.url = std::move(url);
  return http_send(request);
}

}  // namespace kavlon::net
