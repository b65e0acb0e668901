#include "net/url.h"

#include <gtest/gtest.h>

namespace kavlon::net {
namespace {

struct UrlCase {
  const char* text;
  const char* host;
  int port;  // -1: none
  const char* path;
  const char* query;     // nullptr: none
  const char* fragment;  // nullptr: none
};

TEST(ParseUrl, PartsComeOutInBrowserShape) {
  const UrlCase cases[] = {
      {"https://example.com", "example.com", -1, "/", nullptr, nullptr},
      {"HTTPS://EXAMPLE.com/Pay?x=1", "example.com", -1, "/Pay", "x=1", nullptr},
      {"https://a.example/?", "a.example", -1, "/", "", nullptr},
      {"https://a.example/#", "a.example", -1, "/", nullptr, ""},
      {"https://a.example/p#frag?x", "a.example", -1, "/p", nullptr, "frag?x"},
      {"https://a.example:443/", "a.example", -1, "/", nullptr, nullptr},
      {"https://a.example:0443/", "a.example", -1, "/", nullptr, nullptr},
      {"https://a.example:8443", "a.example", 8443, "/", nullptr, nullptr},
      {"https://a.example/b c", "a.example", -1, "/b c", nullptr, nullptr},
      {"https://b\xC3\xBC" "cher.example/", "xn--bcher-kva.example", -1, "/", nullptr, nullptr},
      {"https://[::1]:80/", "[::1]", 80, "/", nullptr, nullptr},
      {"https://a.example/?q=\\", "a.example", -1, "/", "q=\\", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto url = parse_url(c.text);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->scheme, "https");
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port ? int(*url->port) : -1, c.port);
    EXPECT_EQ(url->path, c.path);
    EXPECT_EQ(url->query.has_value(), c.query != nullptr);
    if (c.query && url->query) {
      EXPECT_EQ(*url->query, c.query);
    }
    EXPECT_EQ(url->fragment.has_value(), c.fragment != nullptr);
    if (c.fragment && url->fragment) { EXPECT_EQ(*url->fragment, c.fragment); }
  }
}

TEST(ParseUrl, UserInfo) {
  auto with_user = parse_url("https://u:p@a.example/");
  ASSERT_TRUE(with_user);
  EXPECT_EQ(with_user->username, "u");
  EXPECT_EQ(with_user->password, "p");
  // An empty user name and password are no user name and no password.
  auto empty = parse_url("https://:@a.example/");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->username, "");
  EXPECT_FALSE(empty->password);
}

TEST(ParseUrl, RefusesWhatIsNoAbsoluteUrl) {
  for (const char* text : {"", "example.com", "https://", "https://a.example:99999/",
                           "https://a b/", "https://a.example/\tx", "https:a.example",
                           "https://evil.example\\@pay.example/", "https://a.example/p\\q"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse_url(text));
  }
}

TEST(ParseUrl, OriginAndHttpsOriginShape) {
  EXPECT_EQ(parse_url("https://Pay.Example:8443/")->origin(), "https://pay.example:8443");
  EXPECT_EQ(parse_url("https://pay.example:443")->origin(), "https://pay.example");
  const std::pair<const char*, bool> cases[] = {
      {"https://pay.example", true},      {"https://pay.example/", true},
      {"https://pay.example:9000/", true}, {"https://pay.example/x", false},
      {"https://pay.example/?", false},   {"https://pay.example/#", false},
      {"http://pay.example/", false},     {"https://u@pay.example/", false},
      {"https://:p@pay.example/", false},
  };
  for (auto [text, origin] : cases) {
    SCOPED_TRACE(text);
    auto url = parse_url(text);
    ASSERT_TRUE(url);
    EXPECT_EQ(is_https_origin(*url), origin);
  }
}

TEST(ParseUrl, UserInfoPortAndParts) {
  auto p = parse_url("HTTPS://User:pw@Example.COM/a/b?q=1#top");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->scheme, "https");
  EXPECT_EQ(p->username, "User");
  EXPECT_EQ(p->password, "pw");
  EXPECT_EQ(p->host, "example.com");
  EXPECT_EQ(p->port, std::nullopt);  // the scheme's own
  EXPECT_EQ(p->path, "/a/b");
  EXPECT_EQ(p->query, "q=1");
  EXPECT_EQ(p->fragment, "top");
  auto explicit_port = parse_url("http://127.0.0.1:8080");
  ASSERT_TRUE(explicit_port);
  EXPECT_EQ(explicit_port->port, 8080);
  EXPECT_EQ(explicit_port->path, "/");
  EXPECT_FALSE(parse_url("example.com/no-scheme"));
  EXPECT_FALSE(parse_url("http://exa mple.com/"));
}

TEST(UrlForDisplay, PasswordIsHidden) {
  EXPECT_EQ(url_for_display("https://user:pw@example.com/x"), "https://user:***@example.com/x");
  EXPECT_EQ(url_for_display("https://example.com/a@b"), "https://example.com/a@b");
  EXPECT_EQ(url_for_display("https://user@example.com/x"), "https://user@example.com/x");
  EXPECT_EQ(url_for_display("not a url @ all"), "not a url @ all");
}

}  // namespace
}  // namespace kavlon::net
