#include "net/url.h"

#include <curl/curl.h>
#include <idn2.h>

#include <charconv>
#include <memory>

#include "base/ascii.h"

namespace kavlon::net {
namespace {

struct CurluDeleter {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using CurluPtr = std::unique_ptr<CURLU, CurluDeleter>;

std::optional<std::string> get_part(CURLU* handle, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(handle, part, &text, 0) != CURLUE_OK || text == nullptr) return std::nullopt;
  std::string out(text);
  curl_free(text);
  return out;
}

bool is_ascii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Hosts written in another script become their ASCII form with the same mapping browsers use
// (UTS #46, non-transitional), so "bücher.example" and "xn--bcher-kva.example" compare equal.
std::optional<std::string> host_to_ascii(std::string host) {
  if (is_ascii(host)) {
    host = ascii_lower(host);
    return host;
  }
  char* out = nullptr;
  if (idn2_to_ascii_8z(host.c_str(), &out, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT) != IDN2_OK ||
      out == nullptr) {
    return std::nullopt;
  }
  std::string ascii(out);
  idn2_free(out);
  ascii = ascii_lower(ascii);
  return ascii;
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

}  // namespace

std::string ParsedUrl::origin() const {
  std::string out = scheme + "://" + host;
  if (port) out += ":" + std::to_string(*port);
  return out;
}

std::optional<ParsedUrl> parse_url(std::string_view text) {
  // curl wants a NUL-terminated string; an embedded NUL is not a URL.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  CurluPtr handle(curl_url());
  if (!handle) return std::nullopt;
  const std::string input(text);
  // Spaces are allowed because browsers percent-encode them in paths and queries, and a payment
  // link is used exactly as typed.
  if (curl_url_set(handle.get(), CURLUPART_URL, input.c_str(),
                   CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE) != CURLUE_OK) {
    return std::nullopt;
  }

  ParsedUrl url;
  auto scheme = get_part(handle.get(), CURLUPART_SCHEME);
  if (!scheme) return std::nullopt;
  url.scheme = *scheme;
  url.scheme = ascii_lower(url.scheme);

  // A browser reads a backslash before the query as a slash in web addresses, curl as an
  // ordinary character: "https://evil.example\@pay.example/" would be checked against one host
  // and open the other. Refused rather than guessed.
  if (default_port(url.scheme) && text.substr(0, text.find_first_of("?#")).find('\\') !=
                                      std::string_view::npos) {
    return std::nullopt;
  }

  if (auto user = get_part(handle.get(), CURLUPART_USER)) url.username = *user;
  if (auto password = get_part(handle.get(), CURLUPART_PASSWORD); password && !password->empty()) {
    url.password = *password;
  }

  auto host = get_part(handle.get(), CURLUPART_HOST);
  if (host && !host->empty()) {
    auto ascii = host_to_ascii(*host);
    if (!ascii) return std::nullopt;
    url.host = *ascii;
  }

  if (auto port_text = get_part(handle.get(), CURLUPART_PORT)) {
    unsigned value = 0;
    auto [end, ec] =
        std::from_chars(port_text->data(), port_text->data() + port_text->size(), value);
    if (ec != std::errc() || end != port_text->data() + port_text->size() || value > 65535) {
      return std::nullopt;
    }
    if (default_port(url.scheme) != value) url.port = static_cast<std::uint16_t>(value);
  }

  url.path = get_part(handle.get(), CURLUPART_PATH).value_or("/");
  if (url.path.empty()) url.path = "/";

  // curl reports an empty fragment as none, so presence is read from the text itself: the first
  // "#" always starts the fragment.
  const auto hash = text.find('#');
  if (hash != std::string_view::npos) url.fragment = std::string(text.substr(hash + 1));
  const auto before_fragment = text.substr(0, hash);
  const auto question = before_fragment.find('?');
  if (question != std::string_view::npos) {
    url.query = std::string(before_fragment.substr(question + 1));
  }
  return url;
}

bool is_https_origin(const ParsedUrl& url) {
  return url.scheme == "https" && !url.host.empty() && url.username.empty() && !url.password &&
         url.path == "/" && !url.query && !url.fragment;
}

std::string percent_encode(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    const bool unreserved = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                            ch == '-' || ch == '.' || ch == '_' || ch == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0x0F];
    }
  }
  return out;
}

std::string url_for_display(std::string_view url) {
  if (url.find('@') == std::string_view::npos || url.find('\0') != std::string_view::npos) return std::string(url);
  CurluPtr handle(curl_url());
  const std::string text(url);
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return text;
  const auto password = get_part(handle.get(), CURLUPART_PASSWORD);
  if (!password || password->empty()) return text;
  if (curl_url_set(handle.get(), CURLUPART_PASSWORD, "***", 0) != CURLUE_OK) return text;
  const auto shown = get_part(handle.get(), CURLUPART_URL);
  return shown && !shown->empty() ? *shown : text;
}

}  // namespace kavlon::net
