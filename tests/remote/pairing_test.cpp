/*
 * Checks what a board sends when it pairs, how it reads the reply, and when its existing
 * credential may go along. pair() takes the configuration being edited and the address in the
 * applied one; the token is sent when both name the same service, and is otherwise blanked in the
 * header and in the embedded configuration alike. The comparison behind that decision,
 * same_service_address, has its own table at the end. The other tests pass the same address twice,
 * so the credential question does not disturb them.
 */
#include "remote/pairing.h"

#include <gtest/gtest.h>

#include <thread>

#include "config/json_write.h"
#include "remote/companion_fixture.h"
#include "support/log_capture.h"

namespace kavlon::remote {
namespace {

using config::AppConfig;
using nlohmann::json;

class Pairing : public CompanionTest {
 protected:
  // A board paired before with this service, on the given protocol.
  AppConfig paired(std::uint8_t protocol) {
    AppConfig c;
    c.remote_management.service_url = fake_.origin();
    c.remote_management.display_name = "Beis Medrash East";
    c.remote_management.board_id = "board-1";
    c.remote_management.board_token = kToken;
    c.remote_management.protocol_version = protocol;
    return c;
  }

  // Polls the job every 2 ms for at most 10,000 rounds, about 20 seconds. The JobOwner is local,
  // so each call has a job of its own and nothing carries over to the next.
  Result<PairingResult> pair(const AppConfig& working, const std::string& applied_url) {
    JobOwner jobs;
    auto job = start_pairing(jobs, working, applied_url);
    for (int i = 0; i < 10000; ++i) {
      auto got = job.try_recv();
      if (got) return std::move(got).value();
      // Disconnected means the job ended without a message, so waiting longer is pointless; other
      // errors mean no message yet.
      if (got.error() == RecvError::Disconnected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return make_error("no message");
  }
};

TEST_F(Pairing, RequestGoesToItsProtocolsEndpointWithTheBoardsRecord) {
  // A first pairing has neither id nor token. The request then carries an empty board_id and no
  // Authorization header, rather than a bearer header with nothing in it.
  AppConfig fresh = paired(1);
  fresh.remote_management.board_id.clear();
  fresh.remote_management.board_token.clear();
  struct Case {
    AppConfig working;
    std::string target;
    std::optional<std::string> authorization;
  };
  const Case cases[] = {
      {fresh, "/api/fleet/pair/start", std::nullopt},
      {paired(1), "/api/fleet/pair/start", "Bearer " + kToken},
      {paired(2), "/api/v2/pair/start", "Bearer " + kToken},
  };
  for (const auto& c : cases) {
    const std::size_t before = fake_.requests().size();
    auto result = pair(c.working, c.working.remote_management.service_url);
    ASSERT_TRUE(result) << result.error();
    const auto requests = fake_.requests();
    // Exactly one new request also proves that back() is this case's request and not an earlier
    // one.
    ASSERT_EQ(requests.size(), before + 1);
    const auto& sent = requests.back();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, c.target);
    EXPECT_EQ(sent.header("Authorization"), c.authorization);
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    // Keys in byte order; the configuration's JSON form has tests of its own.
    EXPECT_EQ(sent.body, R"({"app_version":"0.7.2","board_id":")" + c.working.remote_management.board_id +
                             R"(","config":)" + config::to_json_text(config::to_json_value(c.working)) +
                             R"(,"display_name":"Beis Medrash East","platform":"linux"})");
  }
}

TEST_F(Pairing, AGoodReplyCarriesTheNewIdentityAndTheCode) {
  AppConfig fresh = paired(2);
  // The blank and the two slashes must be gone before the path is added, or the target checked
  // below would not match.
  fresh.remote_management.service_url = " " + fake_.origin() + "//";
  fresh.remote_management.board_id.clear();
  fresh.remote_management.board_token.clear();
  auto result = pair(fresh, fresh.remote_management.service_url);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(fake_.requests().back().target, "/api/v2/pair/start");
  EXPECT_TRUE(result->board_id.starts_with("board-")) << result->board_id;
  EXPECT_EQ(result->board_token.size(), 48u);
  // Asks the service itself, so a token that was altered while the reply was read would be
  // noticed.
  EXPECT_TRUE(fake_.token_valid(result->board_token));
  EXPECT_EQ(result->pairing_code, "482913");
  EXPECT_EQ(result->expires_at, "2030-01-01T00:10:00Z");
}

TEST_F(Pairing, FailureTexts) {
  const AppConfig working = paired(2);
  const std::string url = fake_.origin() + "/api/v2/pair/start";
  struct Case {
    test::ScriptedReply reply;
    std::string error;
  };
  // The second reply gives the board's id under both accepted names, device_id and board_id. They
  // fill one field, so this counts as a duplicate even though no key is repeated.
  const Case cases[] = {
      {{200, R"({"board_id":"b","board_token":"t","pairing_code":"1"})"},
       "invalid pairing response: Failed to read JSON: missing field `expires_at` in struct PairingResult"},
      {{200, R"({"device_id":"b","board_id":"b","board_token":"t","pairing_code":"1","expires_at":"e"})"},
       "invalid pairing response: Failed to read JSON: duplicate field `board_id`"},
      {{503, "busy"}, "pairing request failed: " + url + ": status code 503"},
  };
  for (const auto& c : cases) {
    fake_.script("/api/v2/pair/start", c.reply);
    auto result = pair(working, working.remote_management.service_url);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.error);
  }
}

TEST_F(Pairing, TheCredentialGoesOnlyToTheServiceItBelongsTo) {
  const std::string origin = fake_.origin();
  struct Case {
    std::string working_url;
    std::string applied_url;
    bool sent;
  };
  // An empty applied address matches nothing, so a token without a known service stays at home.
  // Blanks and closing slashes do not make a different service.
  const Case cases[] = {
      {origin, "https://companion.example", false},
      {origin, "https://127.0.0.1", false},
      {origin, "", false},
      {origin + "/", " " + origin + "//\t", true},
      {"  " + origin + "  ", origin, true},
      {origin, origin, true},
  };
  std::string log;
  {
    test::LogCapture capture;
    for (const auto& c : cases) {
      AppConfig working = paired(2);
      working.remote_management.service_url = c.working_url;
      // The decision is checked here on the computed configuration, then again on the bytes that
      // reach the service.
      EXPECT_EQ(compute_pairing_config(working, c.applied_url).remote_management.board_token,
                c.sent ? kToken : "")
          << c.working_url << " / " << c.applied_url;

      auto result = pair(working, c.applied_url);
      ASSERT_TRUE(result) << result.error();
      const auto sent = fake_.requests().back();
      EXPECT_EQ(sent.header("Authorization"), c.sent ? std::optional("Bearer " + kToken) : std::nullopt);
      const json body = json::parse(sent.body);
      // The configuration inside the body holds the token as well, so clearing the header alone
      // would still give it away. The board id is not secret and goes in both cases.
      EXPECT_EQ(body["config"]["remote_management"]["board_token"], c.sent ? kToken : "");
      EXPECT_EQ(body["board_id"], "board-1");
    }
    // Read before the capture ends. It covers all the pairings, including those that really send
    // the token.
    log = capture.text();
  }
  EXPECT_EQ(log.find(kToken), std::string::npos) << log;
}

TEST(ServiceAddress, SameServiceComparesAddressesNotSpellings) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // Scheme and host ignore case, 443 is the default port of https, and an international host
  // equals its punycode form. A different scheme, port, user part or path is a different service.
  // Text that is no address is compared as text after trimming, so there a change of case counts
  // as a difference.
  const Case cases[] = {
      {"https://companion.test", "https://companion.test", true},
      {"https://companion.test", " https://companion.test// ", true},
      {"https://companion.test", "https://COMPANION.test/", true},
      {"https://companion.test", "HTTPS://Companion.Test", true},
      {"https://companion.test", "https://companion.test:443", true},
      {"https://companion.test/", "https://companion.test:443/", true},
      {"https://companion.test:8443", "https://COMPANION.test:8443/", true},
      {"https://bücher.example", "https://xn--bcher-kva.example/", true},
      {"https://companion.test", "https://companion.test:8443", false},
      {"https://companion.test", "http://companion.test", false},
      {"https://companion.test", "http://companion.test:443", false},
      {"https://companion.test", "https://companion.test.evil", false},
      {"https://companion.test", "https://user@companion.test", false},
      {"https://companion.test", "https://companion.test/other", false},
      {"https://companion.test/A", "https://companion.test/a", false},  // paths keep their case
      {"https://companion.test", "", false},
      {"not an address", "NOT AN ADDRESS", false},
      {"not an address", " not an address/", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(same_service_address(c.a, c.b), c.same) << c.a << " / " << c.b;
    // Swapped arguments must agree, or the answer would depend on which address is the applied
    // one.
    EXPECT_EQ(same_service_address(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

}  // namespace
}  // namespace kavlon::remote
