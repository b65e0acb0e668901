#pragma once
// The program's one URL parser, for the addresses the configuration holds (payment links, the
// payments gateway, the companion service) and for every request the HTTP client sends, and
// the one percent-encoder. Parsing is libcurl's URL API with the results brought to the shape
// of a browser's URL record: scheme and host in lower case, an internationalised host in its
// ASCII (punycode) form, the default port dropped, and "no query" told apart from an empty
// query ("https://a/?" has an empty query; "https://a/" has none), likewise for the fragment.
//
// Deliberately stricter than a browser: tabs, line feeds and other control characters anywhere
// in the text, a backslash before the query of a web address (which a browser reads as a
// slash) and "https:host" without the two slashes are refused rather than repaired. Callers
// trim surrounding white space themselves.
//
// Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavlon::net {

struct ParsedUrl {
  std::string scheme;                   // lower case, without ":"
  std::string username;                 // as written (percent-encoded); empty when none
  std::optional<std::string> password;  // absent when none or empty
  std::string host;                     // ASCII, lower case; IPv6 literals keep their brackets
  std::optional<std::uint16_t> port;    // absent when not given or the scheme's default
  std::string path;                     // "/" for an address without a path
  std::optional<std::string> query;     // without "?"; absent when there is no "?"
  std::optional<std::string> fragment;  // without "#"; absent when there is no "#"

  // "scheme://host[:port]" with no trailing slash.
  std::string origin() const;

  // The same address once both are parsed: case of scheme and host and a default port aside,
  // as written.
  bool operator==(const ParsedUrl&) const = default;
};

// Parses an absolute URL. Empty when the text is not one (no scheme, no host for a scheme that
// needs one, a bad port or host, control characters).
std::optional<ParsedUrl> parse_url(std::string_view text);

// True for an https URL with a host, no user name, no password, the path exactly "/", no
// query and no fragment; a port is allowed. The shape of the companion service's and the
// payments gateway's addresses.
bool is_https_origin(const ParsedUrl& url);

// RFC 3986 unreserved characters (letters, digits, "-", ".", "_", "~") stay; every other byte
// becomes %XX (upper-case hex). Safe as a query value and as one path segment.
std::string percent_encode(std::string_view text);

// The URL as shown in messages and logs: a password replaced by "***". Text that does not
// parse comes back unchanged.
std::string url_for_display(std::string_view url);

}  // namespace kavlon::net
