#include "net/http.h"

#include "base/jobs.h"
#include "support/loopback_server.h"
#include "support/scoped_env.h"
#include "support/slow_lookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kavlon::net {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kCap = 1000;

using test::LoopbackServer;

void serve_chunked(httplib::Response& res, std::size_t total) {
  res.set_chunked_content_provider("application/octet-stream", [total, sent = std::size_t{0}](
                                                                   std::size_t, httplib::DataSink& sink) mutable {
    if (sent >= total) {
      sink.done();
      return true;
    }
    const std::string piece(std::min<std::size_t>(300, total - sent), 'c');
    sent += piece.size();
    return sink.write(piece.data(), piece.size());
  });
}

class HttpClient : public testing::Test {
 protected:
  void SetUp() override {
    auto& r = server_.routes();
    r.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    r.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    r.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(kCap, 'x'), "application/octet-stream");
    });
    r.Get("/over", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(kCap + 1, 'x'), "application/octet-stream");
    });
    r.Get("/chunked-exact", [](const httplib::Request&, httplib::Response& res) { serve_chunked(res, kCap); });
    r.Get("/chunked-over", [](const httplib::Request&, httplib::Response& res) { serve_chunked(res, kCap + 1); });
    // Far more than any test reads: the client must stop at the cap, not at the end.
    r.Get("/endless", [](const httplib::Request&, httplib::Response& res) { serve_chunked(res, 1u << 30); });
    r.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      server_.hold(20s);
      res.set_content("late", "text/plain");
    });
    r.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      seen_ = req;
      res.status = 201;
      res.set_content(R"({"stored":true})", "application/json");
    });
    r.Get("/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/new"); });
    r.Get("/new", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Final", "yes");
      res.set_content("arrived", "text/plain");
    });
    r.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    r.Get("/to-ftp", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("ftp://127.0.0.1:" + std::to_string(server_.port()) + "/file");
    });
    r.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    server_.start();
  }

  HttpRequest get(const std::string& path) {
    HttpRequest request;
    request.url = server_.url(path);
    request.total_timeout = 20s;
    return request;
  }

  LoopbackServer server_;
  std::mutex mutex_;
  httplib::Request seen_;
};

TEST_F(HttpClient, GetReturnsStatusHeadersAndBody) {
  HttpFailure failure = HttpFailure::Status;
  auto r = http_send(get("/ok"), &failure);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(failure, HttpFailure::None);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, "hello");
  EXPECT_EQ(r->content_type, "text/plain");
  EXPECT_EQ(r->header("CONTENT-LENGTH"), "5");
  EXPECT_EQ(r->header("X-Absent"), std::nullopt);
}

TEST_F(HttpClient, ErrorStatusGivesTheExactText) {
  HttpFailure failure = HttpFailure::None;
  auto r = http_send(get("/missing"), &failure);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "http://127.0.0.1:" + std::to_string(server_.port()) + "/missing: status code 404");
  EXPECT_EQ(failure, HttpFailure::Status);
}

TEST_F(HttpClient, ErrorStatusBodyIsKeptWhenAskedFor) {
  auto request = get("/missing");
  request.status_is_error = false;
  auto r = http_send(request);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->status, 404);
  EXPECT_EQ(r->body, "no such page");
}

TEST_F(HttpClient, BodyCapAcceptsExactlyTheCapAndRefusesOneByteMore) {
  const std::pair<const char*, bool> cases[] = {
      {"/exact", true}, {"/over", false}, {"/chunked-exact", true}, {"/chunked-over", false}};
  for (const auto& [path, accepted] : cases) {
    auto request = get(path);
    request.max_body_bytes = kCap;
    HttpFailure failure = HttpFailure::None;
    auto r = http_send(request, &failure);
    EXPECT_EQ(r.ok(), accepted) << path;
    if (accepted && r) {
      EXPECT_EQ(r->body.size(), kCap) << path;
    } else if (!accepted && !r) {
      EXPECT_EQ(failure, HttpFailure::BodyTooLarge) << path;
      EXPECT_EQ(r.error(), server_.url(path) + ": response body exceeds 1000 bytes");
    }
  }
}

TEST_F(HttpClient, EndlessBodyStopsAtTheCap) {
  auto request = get("/endless");
  request.max_body_bytes = kCap;
  request.total_timeout = 10s;
  HttpFailure failure = HttpFailure::None;
  const auto start = std::chrono::steady_clock::now();
  auto r = http_send(request, &failure);
  ASSERT_FALSE(r);
  EXPECT_EQ(failure, HttpFailure::BodyTooLarge);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST_F(HttpClient, ConcurrentRequestsFromWorkers) {
  JobOwner owner;
  std::vector<Job<Result<HttpResponse>>> jobs;
  for (int i = 0; i < 8; ++i) {
    jobs.push_back(owner.start("fetch", [url = server_.url("/ok")] { return http_get(url); }));
  }
  for (auto& job : jobs) {
    auto msg = job.wait();
    ASSERT_TRUE(msg);
    ASSERT_TRUE(msg->ok()) << msg->error();
    EXPECT_EQ(msg->value().body, "hello");
  }
}

TEST_F(HttpClient, StalledServerEndsAtTheTotalTimeout) {
  auto request = get("/stall");
  request.total_timeout = 300ms;
  HttpFailure failure = HttpFailure::None;
  const auto start = std::chrono::steady_clock::now();
  auto r = http_send(request, &failure);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(r);
  EXPECT_EQ(failure, HttpFailure::Transport);
  EXPECT_TRUE(r.error().starts_with(server_.url("/stall") + ": ")) << r.error();
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 3s);
}

TEST_F(HttpClient, StopTokenEndsAStalledRequest) {
  auto request = get("/stall");
  std::stop_source stop;
  request.stop = stop.get_token();
  std::thread stopper([&] {
    std::this_thread::sleep_for(200ms);
    stop.request_stop();
  });
  HttpFailure failure = HttpFailure::None;
  auto r = http_send(request, &failure);
  stopper.join();
  ASSERT_FALSE(r);
  EXPECT_EQ(failure, HttpFailure::Cancelled);
  EXPECT_EQ(r.error(), server_.url("/stall") + ": cancelled");

  // Asked before it starts, a request never connects.
  auto again = http_send(request, &failure);
  ASSERT_FALSE(again);
  EXPECT_EQ(failure, HttpFailure::Cancelled);
}

// A kiosk whose network is down: the resolver never answers. A request stopped, or timed out,
// while its name lookup hangs ends all the same, without waiting for libcurl's lookup thread
// (whoever waits for the request, a frame dropping a worker say, would wait for the lookup).
TEST(HttpNameLookup, ARequestEndsWhileItsLookupStillHangs) {
  struct Case {
    const char* what;
    bool stopped;  // else the connection time-out ends it
    HttpFailure failure;
  };
  const Case cases[] = {{"stopped", true, HttpFailure::Cancelled}, {"timed out", false, HttpFailure::Transport}};
  for (const Case& c : cases) {
    test::SlowLookup slow(15s);
    HttpRequest request;
    request.url = "http://weather.example.org/points";
    request.connect_timeout = c.stopped ? 30s : 300ms;
    request.total_timeout = 30s;
    std::stop_source stop;
    if (c.stopped) request.stop = stop.get_token();
    Result<HttpResponse> r = make_error("not sent");
    HttpFailure failure = HttpFailure::None;
    int hanging_at_return = -1;
    std::thread client([&] {
      r = http_send(request, &failure);
      hanging_at_return = slow.hanging();
    });
    EXPECT_TRUE(slow.wait_started(1)) << c.what;
    stop.request_stop();
    client.join();
    EXPECT_EQ(hanging_at_return, 1) << c.what << ": the request waited for its name lookup";
    EXPECT_EQ(failure, c.failure) << c.what;
    ASSERT_FALSE(r) << c.what;
    EXPECT_TRUE(r.error().starts_with("http://weather.example.org/points: ")) << r.error();
  }
}

TEST_F(HttpClient, PostSendsBodyHeadersAndUserAgent) {
  const std::string raw("\x89PNG\r\n\x1a\n\0\0\xff", 11);
  auto request = get("/echo");
  request.method = HttpMethod::Post;
  request.body = raw;
  request.content_type = "image/png";
  request.user_agent = "Kavlon/0.7.2 (+https://example.invalid)";
  request.headers = {{"Authorization", "Bearer t0ken"}, {"Accept", "application/json"}};
  auto r = http_send(request);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->status, 201);
  EXPECT_EQ(r->content_type, "application/json");
  std::lock_guard lock(mutex_);
  EXPECT_EQ(seen_.body, raw);
  EXPECT_EQ(seen_.get_header_value("Content-Type"), "image/png");
  EXPECT_EQ(seen_.get_header_value("Authorization"), "Bearer t0ken");
  EXPECT_EQ(seen_.get_header_value("Accept"), "application/json");
  EXPECT_EQ(seen_.get_header_value("User-Agent"), request.user_agent);
  EXPECT_FALSE(seen_.has_header("Expect"));
}

TEST_F(HttpClient, JsonPostAndEmptyPostCarryTheRightContentType) {
  auto json = json_post(server_.url("/echo"), R"({"a":1})");
  ASSERT_TRUE(http_send(json));
  {
    std::lock_guard lock(mutex_);
    EXPECT_EQ(seen_.body, R"({"a":1})");
    EXPECT_EQ(seen_.get_header_value("Content-Type"), "application/json");
  }
  auto empty = get("/echo");
  empty.method = HttpMethod::Post;
  ASSERT_TRUE(http_send(empty));
  std::lock_guard lock(mutex_);
  EXPECT_EQ(seen_.body, "");
  EXPECT_FALSE(seen_.has_header("Content-Type"));  // not labelled as a form
}

TEST_F(HttpClient, RedirectsAreFollowedWithinLimits) {
  auto r = http_send(get("/old"));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->body, "arrived");
  EXPECT_EQ(r->header("X-Final"), "yes");
  EXPECT_EQ(r->final_url, server_.url("/new"));

  HttpFailure failure = HttpFailure::None;
  auto loop = http_send(get("/loop"), &failure);
  ASSERT_FALSE(loop);
  EXPECT_EQ(failure, HttpFailure::Transport);
}

TEST_F(HttpClient, RedirectToAnotherSchemeIsRefused) {
  for (const char* path : {"/to-ftp", "/to-file"}) {
    HttpFailure failure = HttpFailure::None;
    auto r = http_send(get(path), &failure);
    ASSERT_FALSE(r) << path;
    EXPECT_EQ(failure, HttpFailure::Transport) << path;
    EXPECT_TRUE(r.error().starts_with(server_.url(path) + ": ")) << r.error();
  }
}

// Two sites on loopback: home redirects, both record what reaches their /sink.
class HttpRedirects : public testing::Test {
 protected:
  struct Seen {
    std::string site, method, body, authorization;
  };

  void SetUp() override {
    for (auto [server, name] : {std::pair{&home_, "home"}, std::pair{&elsewhere_, "elsewhere"}}) {
      const auto sink = [this, name = std::string(name)](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex_);
        seen_.push_back({name, req.method, req.body, req.get_header_value("Authorization")});
        res.set_content("sunk", "text/plain");
      };
      server->routes().Get("/sink", sink);
      server->routes().Post("/sink", sink);
    }
    auto& r = home_.routes();
    r.Post("/away-307", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(elsewhere_.url("/sink"), 307);
    });
    r.Post("/here-307", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(home_.url("/sink"), 307);
    });
    r.Post("/here-303", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/sink", 303); });
    // A first hop at home, the second away.
    r.Get("/hop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/away-302"); });
    r.Get("/away-302", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(elsewhere_.url("/sink"));
    });
    r.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    r.Get("/no-location", [](const httplib::Request&, httplib::Response& res) {
      res.status = 302;
      res.set_content("stay", "text/plain");
    });
    home_.start();
    elsewhere_.start();
  }

  HttpRequest request(HttpMethod method, const std::string& path, Redirects redirects) {
    HttpRequest r;
    r.method = method;
    r.url = home_.url(path);
    r.total_timeout = 20s;
    r.redirects = redirects;
    r.headers = {{"Authorization", "Bearer t0ken"}};
    if (method == HttpMethod::Post) r.body = R"({"board_token":"t0ken"})";
    return r;
  }

  std::vector<Seen> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

  LoopbackServer home_;
  LoopbackServer elsewhere_;
  std::mutex mutex_;
  std::vector<Seen> seen_;
};

TEST_F(HttpRedirects, WithinItsOriginOnlyWhenAskedSo) {
  const std::string body = R"({"board_token":"t0ken"})";
  struct Case {
    HttpMethod method;
    const char* path;
    Redirects redirects;
    // What reached a sink ("" when nothing did), and the error when the request failed.
    std::string site, method_seen, body_seen;
    std::string error;
  } cases[] = {
      {HttpMethod::Post, "/away-307", Redirects::same_origin, "", "", "", "redirect to " + elsewhere_.origin() + " refused"},
      {HttpMethod::Get, "/hop", Redirects::same_origin, "", "", "", "redirect to " + elsewhere_.origin() + " refused"},
      {HttpMethod::Get, "/loop", Redirects::same_origin, "", "", "", "more than 10 redirects"},
      {HttpMethod::Post, "/here-307", Redirects::same_origin, "home", "POST", body, ""},
      {HttpMethod::Post, "/here-303", Redirects::same_origin, "home", "GET", "", ""},
      // Requests without a credential go wherever they are sent.
      {HttpMethod::Post, "/away-307", Redirects::follow, "elsewhere", "POST", body, ""},
      {HttpMethod::Get, "/hop", Redirects::follow, "elsewhere", "GET", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    {
      std::lock_guard lock(mutex_);
      seen_.clear();
    }
    HttpFailure failure = HttpFailure::None;
    auto r = http_send(request(c.method, c.path, c.redirects), &failure);
    const auto sinks = seen();
    if (!c.error.empty()) {
      ASSERT_FALSE(r);
      EXPECT_EQ(failure, HttpFailure::Transport);
      EXPECT_EQ(r.error(), home_.url(c.path) + ": " + c.error);
      EXPECT_TRUE(sinks.empty());
      continue;
    }
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->body, "sunk");
    ASSERT_EQ(sinks.size(), 1u);
    EXPECT_EQ(sinks[0].site, c.site);
    EXPECT_EQ(sinks[0].method, c.method_seen);
    EXPECT_EQ(sinks[0].body, c.body_seen);
    if (c.site == "home") {
      EXPECT_EQ(sinks[0].authorization, "Bearer t0ken");
    }
  }
}

TEST_F(HttpRedirects, ARedirectWithoutALocationIsTheAnswer) {
  for (Redirects redirects : {Redirects::follow, Redirects::same_origin}) {
    auto r = http_send(request(HttpMethod::Get, "/no-location", redirects));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->status, 302);
    EXPECT_EQ(r->body, "stay");
  }
}

TEST(HttpRequestChecks, UnusableRequestsAreRefusedBeforeConnecting) {
  struct Case {
    std::string url;
    bool https_only;
    Headers headers;
    std::string expected;
  };
  const Case cases[] = {
      {"ftp://127.0.0.1/x", false, {}, "ftp://127.0.0.1/x: unsupported URL scheme \"ftp\" (only http and https)"},
      {"file:///etc/passwd", false, {}, "file:///etc/passwd: unsupported URL scheme \"file\" (only http and https)"},
      {"not a url", false, {}, "not a url: not a valid URL"},
      {"http://127.0.0.1:9/a b", false, {}, "http://127.0.0.1:9/a b: not a valid URL"},
      // A browser reads host 127.0.0.1 here, libcurl host example.org: refused, not guessed.
      {"http://127.0.0.1:9\\@example.org/x", false, {}, "http://127.0.0.1:***@example.org/x: not a valid URL"},
      {"http://127.0.0.1:9/x", true, {}, "http://127.0.0.1:9/x: only https is allowed here"},
      {"http://127.0.0.1:9/x", false, {{"X-Bad", "a\r\nInjected: 1"}}, "http://127.0.0.1:9/x: invalid request header"},
      {"http://u:secret@127.0.0.1:9/x", true, {}, "http://u:***@127.0.0.1:9/x: only https is allowed here"},
  };
  for (const auto& c : cases) {
    HttpRequest request;
    request.url = c.url;
    request.https_only = c.https_only;
    request.headers = c.headers;
    HttpFailure failure = HttpFailure::None;
    auto r = http_send(request, &failure);
    ASSERT_FALSE(r) << c.url;
    EXPECT_EQ(r.error(), c.expected);
    EXPECT_EQ(failure, HttpFailure::Refused);
  }
}

// TLS against a local server whose certificate comes from a throw-away authority of its own.
class HttpsClient : public testing::Test {
 protected:
  void SetUp() override {
    tls_ = std::make_unique<LoopbackServer>(LoopbackServer::Scheme::https);
    plain_ = std::make_unique<LoopbackServer>();
    plain_->routes().Get("/plain", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("plain", "text/plain");
    });
    tls_->routes().Get("/secure", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("secret", "text/plain");
    });
    tls_->routes().Get("/downgrade", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(plain_->url("/plain"));
    });
    tls_->start();
    plain_->start();
    ca_file_ = tls_->ca_file();
  }

  HttpRequest get(const std::string& path) {
    HttpRequest request;
    request.url = tls_->url(path);
    request.total_timeout = 20s;
    request.ca_file = ca_file_;
    return request;
  }

  std::unique_ptr<LoopbackServer> plain_;
  std::unique_ptr<LoopbackServer> tls_;
  std::string ca_file_;
};

TEST_F(HttpsClient, TrustedAuthorityIsAccepted) {
  auto request = get("/secure");
  request.https_only = true;
  auto r = http_send(request);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->body, "secret");
}

TEST_F(HttpsClient, UnknownAuthorityIsRefused) {
  auto request = get("/secure");
  request.ca_file.clear();
  HttpFailure failure = HttpFailure::None;
  auto r = http_send(request, &failure);
  ASSERT_FALSE(r);
  EXPECT_EQ(failure, HttpFailure::Transport);
  EXPECT_NE(r.error().find("certificate"), std::string::npos) << r.error();
}

TEST_F(HttpsClient, CertificateFileFromTheEnvironment) {
  // SSL_CERT_FILE names the trusted authorities in place of the system's, as for OpenSSL
  // programs; an authority that did not sign the server's certificate is still refused.
  auto request = get("/secure");
  request.ca_file.clear();
  {
    test::ScopedEnv env("SSL_CERT_FILE", ca_file_.c_str());
    auto r = http_send(request);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->body, "secret");
  }
  {
    // The system's public authorities, none of which signed the test certificate.
    test::ScopedEnv env("SSL_CERT_FILE", "/etc/ssl/certs/ca-certificates.crt");
    EXPECT_FALSE(http_send(request));
  }
  test::ScopedEnv unset("SSL_CERT_FILE", nullptr);
  EXPECT_FALSE(http_send(request));
}

TEST_F(HttpsClient, HostNameIsVerified) {
  // A trusted certificate, but issued for 127.0.0.1 and localhost only.
  LoopbackServer other(LoopbackServer::Scheme::https, "127.0.0.2");
  other.routes().Get("/secure", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secret", "text/plain");
  });
  other.start();
  auto request = get("/secure");
  request.url = other.url("/secure");
  request.ca_file = other.ca_file();
  auto r = http_send(request);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("target host name"), std::string::npos) << r.error();
}

TEST_F(HttpsClient, RedirectToPlainHttpOnlyWhenNotHttpsOnly) {
  auto open = http_send(get("/downgrade"));
  ASSERT_TRUE(open) << open.error();
  EXPECT_EQ(open->body, "plain");

  auto strict = get("/downgrade");
  strict.https_only = true;
  HttpFailure failure = HttpFailure::None;
  auto r = http_send(strict, &failure);
  ASSERT_FALSE(r);
  EXPECT_EQ(failure, HttpFailure::Transport);
}

}  // namespace
}  // namespace kavlon::net
