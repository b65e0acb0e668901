/*
 * Drives a RemoteManager frame by frame against a fake companion service and checks what it sends,
 * returns and remembers. Tests queue commands, configurations or one-shot replies, then call tick
 * or step with a clock they move by hand; helpers such as finish and finish_frame repeat the call
 * until the background request is done. A command yields an action and, at once or after an upload
 * or a save, a result that stays pending until a sync delivers it. Pending results and the last
 * poll's start carry over between steps, so the order of calls decides the expected counts.
 */
#include "remote/remote_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "config/json_write.h"
#include "image/image_decode.h"
#include "remote/companion_fixture.h"
#include "remote/endpoints.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"
#include "support/log_capture.h"

namespace kavlon::remote {
namespace {

using namespace std::chrono_literals;
using config::AppConfig;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

class RemoteCycle : public CompanionTest {
 protected:
  // The applied revision of 3 is what the requests below report. The protocol is left to
  // with_protocol, which edits a copy, so one test can use both protocols without disturbing
  // config_.
  void SetUp() override {
    config_.remote_management.enabled = true;
    config_.remote_management.service_url = fake_.origin();
    config_.remote_management.board_id = "board-1";
    config_.remote_management.board_token = kToken;
    config_.remote_management.applied_revision = 3;
  }

  AppConfig with_protocol(std::uint8_t version) {
    AppConfig c = config_;
    c.remote_management.protocol_version = version;
    return c;
  }

  // Ticks until the poll in flight (or the one this call starts) finishes.
  Result<RemoteSync> finish(const AppConfig& config) {
    // Up to 3000 rounds of 5 ms, about 15 seconds of real time. now_ stands still meanwhile, so
    // waiting never makes another poll due.
    for (int i = 0; i < 3000; ++i) {
      if (auto r = remote_.tick(config, now_)) return std::move(*r);
      // Asked after tick, because that call may itself have started the poll. Nothing in flight at
      // this point means that no poll was due.
      if (!remote_.poll_in_flight()) return make_error("no poll started");
      std::this_thread::sleep_for(5ms);
    }
    return make_error("the poll did not finish");
  }

  RemoteFrame finish_frame(const AppConfig& config) {
    for (int i = 0; i < 3000; ++i) {
      RemoteFrame frame = remote_.step(config, false, now_);
      // Stops at the first frame that reports something, or when no poll is in flight. The last
      // condition covers a sync with nothing to hand over, and also a poll that was not due.
      // Rotated credentials do not stop the loop and are not gathered from the frames passed over;
      // the next two helpers are for those.
      if (frame.poll_error || frame.configuration || !frame.actions.empty() || !remote_.poll_in_flight()) return frame;
      std::this_thread::sleep_for(5ms);
    }
    ADD_FAILURE() << "the poll did not finish";
    return {};
  }

  // Steps frames (the Owner Center open or not) until `done` holds; the frames' rotated
  // credentials are gathered.
  std::vector<CredentialToSave> step_until(const AppConfig& config, const std::function<bool()>& done,
                                           bool owner_center_open = false) {
    std::vector<CredentialToSave> rotated;
    for (int i = 0; i < 3000; ++i) {
      RemoteFrame frame = remote_.step(config, owner_center_open, now_);
      // A frame hands a credential over as part of its return value, so it has to be kept here or
      // it would be lost with the frame.
      for (auto& r : frame.rotated_credentials) rotated.push_back(std::move(r));
      // Tested after the step, so the condition sees what this frame has just collected.
      if (done()) return rotated;
      std::this_thread::sleep_for(5ms);
    }
    ADD_FAILURE() << "the frames never got there";
    return rotated;
  }

  // Steps frames until a rotation hands its new token over.
  std::vector<CredentialToSave> step_until_rotated(const AppConfig& config, bool owner_center_open = false) {
    std::vector<CredentialToSave> rotated;
    // Stops at the first frame with a credential, before a save is made, so tests can look at the
    // state in between.
    for (int i = 0; i < 3000 && rotated.empty(); ++i) {
      RemoteFrame frame = remote_.step(config, owner_center_open, now_);
      for (auto& r : frame.rotated_credentials) rotated.push_back(std::move(r));
      if (rotated.empty()) std::this_thread::sleep_for(5ms);
    }
    if (rotated.empty()) ADD_FAILURE() << "no rotation handed a token over";
    return rotated;
  }

  std::size_t rotation_requests() const {
    const auto requests = fake_.requests();
    return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), [](const auto& r) {
      // Compares the path without its query, since the command id there differs from one rotation
      // to the next.
      return r.path == "/api/v2/device/credentials/rotate";
    }));
  }

  bool has_result(std::string_view id) const {
    const auto& results = remote_.pending_results();
    return std::any_of(results.begin(), results.end(), [&](const CommandResult& r) { return r.id == id; });
  }

  std::string error_of(const AppConfig& config) {
    auto r = finish(config);
    EXPECT_FALSE(r);
    // An unexpected success is recorded as a failure and gives an empty text, so the caller's
    // comparison fails too instead of reading an error that does not exist.
    return r ? "" : r.error();
  }

  AppConfig config_;
  RemoteManager remote_;
  // The clock handed to each tick and step. Tests add 30s to reach the next regular poll without
  // waiting for it.
  Clock::time_point now_ = Clock::time_point(1000h);
};

TEST_F(RemoteCycle, Protocol1RequestBytes) {
  auto r = finish(with_protocol(1));
  ASSERT_TRUE(r) << r.error();
  EXPECT_TRUE(r->commands.empty());
  EXPECT_FALSE(r->configuration);  // 204: nothing new

  const auto requests = fake_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  // Protocol 1 is a plain GET that carries the revision in its query. It has no body, so it offers
  // no place for command results or refusals.
  EXPECT_EQ(requests[0].target, "/api/fleet/board/config?revision=3&app_version=0.7.2&platform=linux");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + kToken);
  EXPECT_EQ(requests[0].header("Content-Type"), std::nullopt);
  EXPECT_EQ(requests[0].body, "");
}

TEST_F(RemoteCycle, Protocol2RequestBytes) {
  const AppConfig config = with_protocol(2);
  // Recorded before the first poll, so that this sync already has a result to carry.
  remote_.complete_command("c-0", true, "Done");
  ASSERT_TRUE(finish(config));

  const auto requests = fake_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/api/v2/device/sync");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + kToken);
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  // The configuration's JSON form has tests of its own; here it is placed whole in the envelope.
  EXPECT_EQ(requests[0].body, R"({"applied_revision":3,"bootstrap_config":)" +
                                  config::to_json_text(config::to_json_value(config)) +
                                  R"(,"command_results":[{"id":"c-0","result":"Done","success":true}],)"
                                  R"("health":{"app_version":"0.7.2","last_error":"","platform":"linux",)"
                                  R"("uptime_seconds":0},"rejected_revision":null,"rejection_reason":""})");
}

// Follows two commands through the full exchange: the reply lists them, the frame hands out
// actions, and the next sync brings back their results. The service then drops them from its
// queue.
TEST_F(RemoteCycle, CommandsResultsAndTheirAcknowledgement) {
  const AppConfig config = with_protocol(2);
  fake_.queue_command("c1", "enter_test_mode");
  fake_.queue_command("c2", "no_such_command");

  RemoteFrame first = finish_frame(config);
  ASSERT_FALSE(first.poll_error) << *first.poll_error;
  ASSERT_EQ(first.actions.size(), 2u);
  EXPECT_EQ(first.actions[0].command_id, "c1");
  EXPECT_EQ(first.actions[0].action, CommandAction::enter_test_mode);
  // An unknown command is handed over too, with nothing to do, and gets a failed result. Without
  // one the service would keep listing it.
  EXPECT_EQ(first.actions[1].action, CommandAction::none);
  EXPECT_EQ(remote_.pending_results().size(), 2u);

  // The recorded results make the next poll due at once, on the same clock.
  RemoteFrame second = finish_frame(config);
  EXPECT_FALSE(second.poll_error);
  EXPECT_TRUE(second.actions.empty());
  // Results are cleared once the sync carrying them has succeeded, not when they are put into the
  // request.
  EXPECT_TRUE(remote_.pending_results().empty());
  ASSERT_EQ(fake_.requests().size(), 2u);
  EXPECT_EQ(fake_.command_results(),
            (std::vector<json>{{{"id", "c1"}, {"result", "Test mode enabled with a one-day offset"}, {"success", true}},
                               {{"id", "c2"}, {"result", "Unknown command rejected"}, {"success", false}}}));
  EXPECT_TRUE(fake_.queued_command_ids().empty());

  // Nothing pending: the next poll waits for the interval.
  EXPECT_FALSE(remote_.step(config, false, now_ + 29s).poll_error);
  // With no results left the regular interval counts again, from the last poll at now_: 29 seconds
  // are too few and 30 are enough.
  EXPECT_FALSE(remote_.poll_in_flight());
  remote_.step(config, false, now_ + 30s);
  EXPECT_TRUE(remote_.poll_in_flight());
}

// The id of a pending result is what holds a repeated command back. Once the result is delivered
// the id is forgotten, and a service that lists the command again gets it run again.
TEST_F(RemoteCycle, ACommandIsNotRunTwiceWhileItsResultIsPending) {
  const AppConfig config = with_protocol(2);
  const char* listing = R"({"commands":[{"id":"c1","command":"refresh_data"}]})";
  fake_.script("/api/v2/device/sync", {200, listing});
  fake_.script("/api/v2/device/sync", {200, listing});  // answers the sync that carries c1's result
  fake_.script("/api/v2/device/sync", {200, listing});  // listed again after the acknowledgement

  EXPECT_EQ(finish_frame(config).actions.size(), 1u);
  // This reply was written before the service could act on the result, so it still lists c1. It
  // has to be checked against the results pending when the sync was sent, and those may be cleared
  // only afterwards.
  EXPECT_TRUE(finish_frame(config).actions.empty());
  EXPECT_TRUE(remote_.pending_results().empty());
  now_ += 30s;
  EXPECT_EQ(finish_frame(config).actions.size(), 1u);
}

// Restarting earlier would lose the pending result, and the service would list the same restart
// again when the board comes back.
TEST_F(RemoteCycle, RestartIsDueOnceItsResultIsDelivered) {
  const AppConfig config = with_protocol(2);
  fake_.queue_command("r1", "restart_app");
  RemoteFrame frame = finish_frame(config);
  ASSERT_EQ(frame.actions.size(), 1u);
  EXPECT_EQ(frame.actions[0].action, CommandAction::restart_app);
  // The action has been handed out, but its result is still pending, so the restart must wait.
  EXPECT_FALSE(remote_.restart_due());
  // While the Owner Center is open nothing is polled, so nothing is delivered.
  EXPECT_FALSE(remote_.step(config, true, now_).poll_error);
  EXPECT_FALSE(remote_.poll_in_flight());
  EXPECT_FALSE(remote_.restart_due());
  // The same clock is enough: the pending result makes this sync due early, and its delivery
  // releases the restart.
  finish_frame(config);
  EXPECT_TRUE(remote_.restart_due());
}

TEST_F(RemoteCycle, RefusedConfigurationIsReportedWithItsRevisionThenCleared) {
  const AppConfig config = with_protocol(2);
  // Five seconds is below the permitted 15, so the configuration can be read but must be refused.
  fake_.set_config(8, {{"remote_management", {{"enabled", true}, {"poll_seconds", 5}}}});
  fake_.queue_command("c1", "refresh_data");
  const std::string reason = "remote configuration rejected: Remote management polling must be between 15 and 3600 seconds.";

  // A refused configuration turns the whole reply into an error. The command beside it gets no
  // result, so the service keeps it queued and lists it again with revision 9.
  EXPECT_EQ(error_of(config), reason);  // and the reply's command is not run
  EXPECT_EQ(remote_.rejection(), (Rejection{8, reason}));

  fake_.set_config(9, {{"ticker_text", "fixed"}});
  now_ += 30s;
  auto good = finish(config);
  ASSERT_TRUE(good) << good.error();
  ASSERT_TRUE(good->configuration);
  EXPECT_EQ(good->configuration->revision, 9u);
  EXPECT_EQ(good->configuration->config.ticker_text, "fixed");
  ASSERT_EQ(good->commands.size(), 1u);
  // An accepted configuration clears the refusal on the board, but the request of that same sync
  // had already reported it, as the body shows.
  EXPECT_FALSE(remote_.rejection());

  const auto requests = fake_.requests();
  ASSERT_EQ(requests.size(), 2u);
  const json sent = json::parse(requests[1].body);
  EXPECT_EQ(sent["rejected_revision"], 8);
  EXPECT_EQ(sent["rejection_reason"], reason);

  now_ += 30s;
  ASSERT_TRUE(finish(config));
  // The third sync is back to null and an empty text, so one refusal is not reported twice.
  const json after = json::parse(fake_.requests().back().body);
  EXPECT_EQ(after["rejected_revision"], nullptr);
  EXPECT_EQ(after["rejection_reason"], "");
}

TEST_F(RemoteCycle, AFailedSaveIsReportedLikeARefusal) {
  const AppConfig config = with_protocol(2);
  // For a configuration that was accepted but could not be stored. It uses the same two fields as
  // a refusal, so the service learns which revision did not take effect.
  remote_.reject_configuration(12, "disk full");
  ASSERT_TRUE(finish(config));
  const json sent = json::parse(fake_.requests().back().body);
  EXPECT_EQ(sent["rejected_revision"], 12);
  EXPECT_EQ(sent["rejection_reason"], "disk full");
}

TEST_F(RemoteCycle, ReceivedConfigurationKeepsThisBoardsIdentityUnlessMovedToProtocol2) {
  const AppConfig local = with_protocol(1);
  // The offers differ in token length alone. The added slash makes the address a different
  // spelling of the same service, which must not count as another one.
  const auto offered = [&](std::size_t token_bytes) {
    AppConfig c;
    c.ticker_text = "from the service";
    c.remote_management.enabled = true;
    c.remote_management.service_url = fake_.origin() + "/";
    c.remote_management.board_id = "board-1";
    c.remote_management.board_token = std::string(token_bytes, 'n');
    c.remote_management.protocol_version = 2;
    return config::to_json_value(c);
  };
  // With 39 bytes the token is one short of the limit. The display settings are taken all the
  // same; just the connection block stays local, with its revision set to 21.
  fake_.set_config(21, offered(39));
  RemoteFrame kept_local = finish_frame(local);
  ASSERT_TRUE(kept_local.configuration) << kept_local.poll_error.value_or("");
  EXPECT_EQ(kept_local.configuration->config.ticker_text, "from the service");
  auto expected = local.remote_management;
  expected.applied_revision = 21;
  EXPECT_EQ(kept_local.configuration->config.remote_management, expected);

  // One byte more and the board moves: protocol, token and the service's own spelling of the
  // address all come from the offer.
  fake_.set_config(22, offered(40));
  now_ += 30s;
  RemoteFrame moved = finish_frame(local);
  ASSERT_TRUE(moved.configuration) << moved.poll_error.value_or("");
  const auto& block = moved.configuration->config.remote_management;
  EXPECT_EQ(block.protocol_version, 2);
  EXPECT_EQ(block.board_token, std::string(40, 'n'));
  EXPECT_EQ(block.service_url, fake_.origin() + "/");
  EXPECT_EQ(block.applied_revision, 22u);
}

TEST_F(RemoteCycle, RepeatedKeysAreRefusedInRecordsButKeepTheLastValueInAConfiguration) {
  const AppConfig config = with_protocol(2);
  fake_.script("/api/v2/device/sync", {200, R"({"commands":[],"commands":[]})"});
  EXPECT_EQ(error_of(config), "invalid remote sync response: Failed to read JSON: duplicate field `commands`");

  // The same repetition at two depths within the configuration's value. It is accepted, and the
  // later value wins both times.
  fake_.script("/api/v2/device/sync",
               {200, R"({"config":{"revision":4,"value":{"ticker_text":"first","ui":{"theme":"forest","theme":"paper_light"},"ticker_text":"last"}}})"});
  now_ += 30s;
  auto r = finish(config);
  ASSERT_TRUE(r) << r.error();
  ASSERT_TRUE(r->configuration);
  EXPECT_EQ(r->configuration->config.ticker_text, "last");
  EXPECT_EQ(r->configuration->config.ui.theme, config::ThemePreset::paper_light);
}

TEST_F(RemoteCycle, FailureTexts) {
  const std::string sync_url = fake_.origin() + "/api/v2/device/sync";
  struct Case {
    std::uint8_t protocol;
    test::ScriptedReply reply;
    std::string error;  // a prefix when it ends in "…"
  };
  // Transport and status failures name the URL, while unreadable replies name the JSON problem. A
  // 304 to a sync is not treated as a failure of its own; its empty body then fails to parse. The
  // 204 of protocol 1 is the reply that means "nothing new".
  const Case cases[] = {
      {2, {401, R"({"error":"unauthorized"})"}, "remote sync failed: " + sync_url + ": status code 401"},
      {2, {200, R"({"commands":null})"},
       "invalid remote sync response: Failed to read JSON: invalid type: null, expected a sequence"},
      {2, {304, ""}, "invalid remote sync response: Failed to read JSON: parse error at line 1, column 1: …"},
      {1, {200, ""}, "invalid remote response: Failed to read JSON: parse error at line 1, column 1: …"},
      {1, {200, R"({"revision":-1,"config":{}})"},
       "invalid remote response: Failed to read JSON: invalid value: integer `-1`, expected u64"},
      {1, {500, "oops"}, "remote configuration request failed: " + fake_.origin() +
                             "/api/fleet/board/config?revision=3&app_version=0.7.2&platform=linux: status code 500"},
      {1, {200, R"({"revision":2,"config":{"ui":{"language":"English"}}})"},
       "remote configuration is invalid: unknown variant `English`, expected `hebrew` or `english`"},
      {2, {200, std::string(R"({"commands":[)") + std::string(4000, ' ') + "]}", "application/json", 0ms, true},
       "remote sync failed: " + sync_url + ": …"},
  };
  for (const auto& c : cases) {
    fake_.script(c.protocol == 1 ? "/api/fleet/board/config" : "/api/v2/device/sync", c.reply);
    const std::string error = error_of(with_protocol(c.protocol));
    if (c.error.ends_with("…")) {
      // The ellipsis takes three bytes in UTF-8, so cutting three leaves the prefix. It is used
      // where the rest of the text comes from a library.
      EXPECT_TRUE(error.starts_with(c.error.substr(0, c.error.size() - 3))) << error;
    } else {
      EXPECT_EQ(error, c.error);
    }
    // A failed poll counts as a poll, so the clock must pass a full interval before the next case
    // can start one.
    now_ += 30s;
  }
  // An unknown token: the service's own 401.
  AppConfig stranger = with_protocol(2);
  stranger.remote_management.board_token = "someone-else";
  EXPECT_EQ(error_of(stranger), "remote sync failed: " + sync_url + ": status code 401");
}

TEST_F(RemoteCycle, TheCredentialFollowsNoRedirectToAnotherSite) {
  // A service that sends its sync on to a stranger, both trusted: the body (holding the token
  // in its configuration) must not reach the stranger.
  test::LoopbackServer service(test::LoopbackServer::Scheme::https);
  test::LoopbackServer stranger(test::LoopbackServer::Scheme::https);
  std::mutex mutex;
  std::vector<std::string> stranger_saw;
  stranger.routes().Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
    // The handler runs on a thread of the server, so the list needs the lock here and where the
    // test reads it.
    std::lock_guard lock(mutex);
    stranger_saw.push_back(req.body);
    res.set_content("{}", "application/json");
  });
  service.routes().Post("/api/v2/device/sync", [&](const httplib::Request&, httplib::Response& res) {
    // 307 keeps the method and the body, so a client that followed it would repeat the whole sync
    // at the new address.
    res.set_redirect(stranger.url("/api/v2/device/sync"), 307);
  });
  service.start();
  stranger.start();
  test::TempFolder dir;
  // Both certificates are trusted, so the TLS check cannot be what stops the request. Otherwise
  // the test would pass without the redirect rule.
  test::write_file(dir / "both.pem", test::read_file(service.ca_file()) + test::read_file(stranger.ca_file()));
  test::ScopedEnv trust("SSL_CERT_FILE", (dir / "both.pem").c_str());

  AppConfig config = with_protocol(2);
  config.remote_management.service_url = service.origin();
  // The text gives the origin of the redirect's target and leaves its path out.
  EXPECT_EQ(error_of(config), "remote sync failed: " + service.url("/api/v2/device/sync") + ": redirect to " +
                                  stranger.origin() + " refused");
  std::lock_guard lock(mutex);
  EXPECT_TRUE(stranger_saw.empty());
}

TEST(CompanionRequests, FollowRedirectsOnlyWithinTheService) {
  // The rule is checked on the built request for each kind of endpoint, since the test above
  // exercises the sync alone.
  for (Endpoint endpoint : {Endpoint::config_poll, Endpoint::device_sync, Endpoint::pairing_v1, Endpoint::pairing_v2,
                            Endpoint::screenshot_upload, Endpoint::credential_rotation}) {
    EXPECT_EQ(companion_request(endpoint, "https://a.example/x", "t").redirects, net::Redirects::same_origin);
  }
}

TEST_F(RemoteCycle, AStalledServiceNeverHoldsTheFrame) {
  const AppConfig config = with_protocol(2);
  fake_.script("/api/v2/device/sync", {200, "{}", "application/json", 2s});
  // Starts the poll and returns without waiting for it.
  EXPECT_FALSE(remote_.tick(config, now_));
  // The request has to be at the service before the calls below mean anything; until then an empty
  // answer would prove nothing about a held reply.
  ASSERT_TRUE(fake_.wait_for_requests(1, 10s));
  // The reply is held back: every call returns at once with nothing.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(remote_.tick(config, now_));
  EXPECT_TRUE(remote_.poll_in_flight());
  EXPECT_TRUE(finish(config));
}

TEST_F(RemoteCycle, PollingNeedsIdentityAndKeepsItsInterval) {
  // A token or an id made of blanks counts as missing. No request is started, so there is no error
  // to report either.
  for (const char* blank : {"", "  ", "\t\n"}) {
    AppConfig c = with_protocol(2);
    c.remote_management.board_token = blank;
    EXPECT_FALSE(remote_.tick(c, now_));
    c.remote_management.board_token = kToken;
    c.remote_management.board_id = blank;
    EXPECT_FALSE(remote_.tick(c, now_));
    EXPECT_FALSE(remote_.poll_in_flight()) << "'" << blank << "'";
  }
  AppConfig off = with_protocol(2);
  off.remote_management.enabled = false;
  EXPECT_FALSE(remote_.tick(off, now_));
  EXPECT_FALSE(remote_.poll_in_flight());

  // 5 seconds configured: polls come every 15 seconds, counted from the start of the last one.
  AppConfig quick = with_protocol(1);
  // Below the minimum of 15 seconds, which applies here without the configuration being refused.
  quick.remote_management.poll_seconds = 5;
  ASSERT_TRUE(finish(quick));
  EXPECT_FALSE(remote_.tick(quick, now_ + 14s));
  EXPECT_FALSE(remote_.poll_in_flight());
  // This call starts a poll at now_ + 15s, and now_ is moved to the same moment so that finish
  // collects it.
  EXPECT_FALSE(remote_.tick(quick, now_ + 15s));
  EXPECT_TRUE(remote_.poll_in_flight());
  now_ += 15s;
  ASSERT_TRUE(finish(quick));
  // An hour configured, and more than the clock could add up.
  for (std::uint64_t seconds : {std::uint64_t{3600}, std::uint64_t{18446744073709551615ull}}) {
    // The second value is the largest 64-bit number. Added to a time point without a cap it would
    // overflow, and a wrapped sum could make a poll due at once.
    quick.remote_management.poll_seconds = seconds;
    EXPECT_FALSE(remote_.tick(quick, now_ + 3599s));
    EXPECT_FALSE(remote_.poll_in_flight());
  }
  quick.remote_management.poll_seconds = 3600;
  // The last poll began at now_, so an hour is complete exactly here, one second after the calls
  // that started nothing.
  remote_.tick(quick, now_ + 3600s);
  EXPECT_TRUE(remote_.poll_in_flight());
}

TEST_F(RemoteCycle, TheTokenStaysSecret) {
  // A token that would split the header is refused before anything is sent, and named nowhere.
  std::vector<std::string> errors;
  const std::string log = test::capture_log([&] {
    // The length 6 keeps the NUL inside the string; without it the constructor would stop there
    // and give just "tok".
    for (const std::string& bad : {std::string("tok\r\nX-Injected: 1"), std::string("tok\nen"), std::string("tok\0en", 6)}) {
      AppConfig c = with_protocol(2);
      // The long tail makes the token too long to be refused for its length, so the character that
      // breaks the header is the cause.
      c.remote_management.board_token = bad + std::string(40, 'z');
      errors.push_back(error_of(c));
      now_ += 30s;
      EXPECT_EQ(errors.back(), "remote sync failed: " + fake_.origin() + "/api/v2/device/sync: invalid request header");
    }
    // The header is checked before a connection is used, so not even a shortened token goes out.
    EXPECT_TRUE(fake_.requests().empty());
    // The failures a real token meets on the way.
    fake_.script("/api/v2/device/sync", {401, kToken});
    fake_.script("/api/v2/device/sync", {200, "{\"board_token\":\"" + kToken + "\x01\"}"});
    // Places the token where decoding fails close to it, as an error text that quotes its
    // surroundings would reveal it.
    fake_.script("/api/v2/device/sync", {200, R"({"config":{"revision":1,"value":{"remote_management":[true,"https://x","n","b",")" +
                                                  kToken + R"(",")" + kToken + R"("]}}})"});
    // Three scripted replies and three polls: a 401 with the token as its body, broken JSON around
    // the token, and a configuration holding it.
    for (int i = 0; i < 3; ++i) {
      errors.push_back(error_of(with_protocol(2)));
      now_ += 30s;
    }
  });
  for (const auto& error : errors) {
    EXPECT_EQ(error.find("tok\r"), std::string::npos) << error;
    EXPECT_EQ(error.find(kToken), std::string::npos) << error;
  }
  EXPECT_EQ(log.find(kToken), std::string::npos) << log;
  EXPECT_EQ(log.find("tok\r"), std::string::npos) << log;
}

// A window picture of 6 x 4 opaque pixels, every one different.
std::shared_ptr<const ScreenImage> window_picture() {
  // The pixels run from (0, 255, 40) to (23, 232, 40). As no two are alike, swapped rows, columns
  // or channels would show after decoding, and full opacity leaves nothing for alpha handling to
  // change.
  ScreenImage image{6, 4, {}};
  for (std::uint8_t i = 0; i < 24; ++i) image.rgba.insert(image.rgba.end(), {i, static_cast<std::uint8_t>(255 - i), 40, 255});
  return std::make_shared<const ScreenImage>(std::move(image));
}

// A capture has three stages: the action asks for a picture, start_screenshot_upload takes it, and
// a later frame records the result. The id is pending from the first stage to the last.
TEST_F(RemoteCycle, AScreenshotCommandUploadsTheCapturedWindowOnce) {
  const AppConfig config = with_protocol(2);
  fake_.queue_command("s1", "capture_screenshot");
  fake_.queue_command("s1", "capture_screenshot");  // the same command listed twice

  RemoteFrame frame = finish_frame(config);
  // The second listing of s1 is dropped within the same reply, before there is a result that could
  // hold it back.
  ASSERT_EQ(frame.actions.size(), 1u);
  EXPECT_EQ(frame.actions[0].command_id, "s1");
  EXPECT_EQ(frame.actions[0].action, CommandAction::capture_screenshot);
  EXPECT_EQ(remote_.pending_screenshot_ids(), std::vector<std::string>{"s1"});
  EXPECT_TRUE(remote_.pending_results().empty());

  const auto picture = window_picture();
  // An upload starts for a capture that was asked for and is not yet running. Any other call
  // returns false and leaves the state as it was.
  EXPECT_FALSE(remote_.start_screenshot_upload(config, "other", picture));  // no such capture
  EXPECT_TRUE(remote_.start_screenshot_upload(config, "s1", picture));
  EXPECT_FALSE(remote_.start_screenshot_upload(config, "s1", picture));  // already uploading

  // The upload ends on its own thread, and its result appears in a step that collects it.
  step_until(config, [&] { return has_result("s1"); });
  EXPECT_EQ(remote_.pending_results(), (std::vector<CommandResult>{{"s1", true, "Screenshot uploaded: shot-1"}}));
  EXPECT_TRUE(remote_.pending_screenshot_ids().empty());
  finish_frame(config);
  EXPECT_EQ(fake_.command_results(),
            (std::vector<json>{{{"id", "s1"}, {"result", "Screenshot uploaded: shot-1"}, {"success", true}}}));

  const auto shots = fake_.screenshots();
  ASSERT_EQ(shots.size(), 1u);
  // Decoding what the service stored and comparing the pixels shows that the encoding lost
  // nothing, which the byte count alone could not.
  auto decoded = image::color_image_from_bytes(std::vector<std::uint8_t>(shots[0].begin(), shots[0].end()));
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->width, 6u);
  EXPECT_EQ(decoded->height, 4u);
  EXPECT_EQ(decoded->pixels, picture->rgba);
}

// The order matters here: fetch the new token, save it, and only then report success. The service
// retires the old token on that report, so reporting before the save could leave the board without
// a valid credential.
TEST_F(RemoteCycle, ARotationSavesTheNewCredentialAndRetiresTheOldOne) {
  AppConfig config = with_protocol(2);
  fake_.queue_command("r1", "rotate_credentials");
  fake_.queue_command("r1", "rotate_credentials");
  std::string new_token;
  // A failed ASSERT inside this lambda leaves the lambda and not the test, so the checks after it
  // still run. new_token is declared outside for that reason as well.
  const std::string log = test::capture_log([&] {
    RemoteFrame frame = finish_frame(config);
    ASSERT_EQ(frame.actions.size(), 1u);
    EXPECT_EQ(frame.actions[0].action, CommandAction::rotate_credentials);
    EXPECT_EQ(remote_.pending_rotation_ids(), std::vector<std::string>{"r1"});

    // Collected even while the Owner Center is open.
    auto rotated = step_until_rotated(config, true);
    ASSERT_EQ(rotated.size(), 1u);
    EXPECT_EQ(rotated[0].command_id, "r1");
    new_token = rotated[0].credential.board_token;
    EXPECT_NE(new_token, kToken);
    EXPECT_TRUE(fake_.token_valid(new_token));
    EXPECT_TRUE(remote_.pending_results().empty());  // the result waits for the save
    // The id stays pending although the request is finished, because the rotation is not complete
    // until the token is saved.
    EXPECT_EQ(remote_.pending_rotation_ids(), std::vector<std::string>{"r1"});

    std::optional<AppConfig> saved;
    // The callback stands for writing to disk. On success config itself is changed, so the next
    // frame already uses the new token.
    EXPECT_EQ(remote_.store_rotated_credential(config, rotated[0],
                                               [&](const AppConfig& c) {
                                                 saved = c;
                                                 return ok_result();
                                               }),
              CredentialStore::stored);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->remote_management.board_token, new_token);
    EXPECT_EQ(config.remote_management.board_token, new_token);
    EXPECT_EQ(remote_.pending_results(), (std::vector<CommandResult>{
                                             {"r1", true, "Replacement credential persisted; previous credentials revoked"}}));
    EXPECT_TRUE(remote_.pending_rotation_ids().empty());
    // The success reaches the service with the new token, which then retires the old one.
    finish_frame(config);
    EXPECT_TRUE(remote_.pending_results().empty());
  });
  // The report of success is itself sent with the new token, which proves to the service that the
  // board has it.
  EXPECT_EQ(fake_.requests().back().header("Authorization"), "Bearer " + new_token);
  EXPECT_FALSE(fake_.token_valid(kToken));
  EXPECT_EQ(log.find(kToken), std::string::npos) << log;
  EXPECT_EQ(log.find(new_token), std::string::npos) << log;
}

// The owner may change the connection between the request and the save. A token fetched for the
// old connection must then not overwrite the new one.
TEST_F(RemoteCycle, ACredentialForAConnectionTheOwnerChangedIsDropped) {
  const AppConfig config = with_protocol(2);
  fake_.queue_command("r1", "rotate_credentials");
  finish_frame(config);
  // One real rotation serves all the cases. Dropping it leaves it usable, so the last case can
  // still store it.
  const auto rotated = step_until_rotated(config);
  ASSERT_EQ(rotated.size(), 1u);

  struct Case {
    const char* change;
    std::function<void(config::RemoteManagementConfig&)> edit;
    CredentialStore expected;
  };
  // The stored case has to come last: it records a result, and the dropped cases expect none to be
  // pending. It also shows that a new spelling of the same address is no change of connection.
  const Case cases[] = {
      {"removed",
       [](auto& b) {
         b.enabled = false;
         b.board_id.clear();
         b.board_token.clear();
       },
       CredentialStore::dropped},
      {"switched off", [](auto& b) { b.enabled = false; }, CredentialStore::dropped},
      {"another service", [](auto& b) { b.service_url = "https://companion.example.org"; }, CredentialStore::dropped},
      {"another board id", [](auto& b) { b.board_id = "board-2"; }, CredentialStore::dropped},
      {"paired again", [](auto& b) { b.board_token = std::string(48, 'p'); }, CredentialStore::dropped},
      {"the same service spelled with a slash", [&](auto& b) { b.service_url = " " + fake_.origin() + "/ "; },
       CredentialStore::stored},
  };
  for (const Case& c : cases) {
    AppConfig applied = config;
    c.edit(applied.remote_management);
    // Taken after the edit, so the comparison below shows that dropping leaves the owner's change
    // exactly as made.
    const AppConfig before = applied;
    int saves = 0;
    const CredentialStore got = remote_.store_rotated_credential(applied, rotated[0], [&](const AppConfig&) {
      ++saves;
      return ok_result();
    });
    EXPECT_EQ(got, c.expected) << c.change;
    if (c.expected == CredentialStore::dropped) {
      EXPECT_EQ(saves, 0) << c.change;
      EXPECT_EQ(applied, before) << c.change;
      // No result is recorded for a dropped credential, neither success nor failure.
      EXPECT_TRUE(remote_.pending_results().empty()) << c.change;
    } else {
      EXPECT_EQ(saves, 1) << c.change;
      EXPECT_EQ(applied.remote_management.board_token, rotated[0].credential.board_token) << c.change;
    }
  }
}

// Each rotation replaces the token that the next one would have to send, so running several at
// once would invalidate their own requests. All the commands waiting therefore share one rotation
// and its outcome.
TEST_F(RemoteCycle, ABurstOfRotationsRunsOneRotationAndAnswersEveryCommand) {
  AppConfig config = with_protocol(2);
  std::vector<std::string> burst;
  for (int i = 0; i < 50; ++i) {
    burst.push_back("r" + std::to_string(i));
    fake_.queue_command(burst.back(), "rotate_credentials");
  }
  finish_frame(config);
  // The ids are kept in the order in which they were listed, and the results further down come out
  // in that order.
  EXPECT_EQ(remote_.pending_rotation_ids(), burst);
  const auto rotated = step_until_rotated(config);
  ASSERT_EQ(rotated.size(), 1u);
  // Fifty commands, one request and one token.
  EXPECT_EQ(rotation_requests(), 1u);

  // A command listed while the new token waits for its save joins the rotation too: a second
  // request would still carry the token being replaced.
  fake_.queue_command("late", "rotate_credentials");
  now_ += 30s;
  // The rotation's request is over, but its token is not saved yet. The late command is therefore
  // added to the waiting ids and starts nothing.
  finish_frame(config);
  burst.push_back("late");
  EXPECT_EQ(remote_.pending_rotation_ids(), burst);
  EXPECT_TRUE(remote_.pending_results().empty());

  ASSERT_EQ(remote_.store_rotated_credential(config, rotated[0], [](const AppConfig&) { return ok_result(); }),
            CredentialStore::stored);
  std::vector<CommandResult> expected;
  // One save answers all 51 commands with the same text, including the late one that never had a
  // request of its own.
  for (const auto& id : burst) expected.push_back({id, true, "Replacement credential persisted; previous credentials revoked"});
  EXPECT_EQ(remote_.pending_results(), expected);
  EXPECT_TRUE(remote_.pending_rotation_ids().empty());
  finish_frame(config);
  // The count is still one after the sync that delivered the results, so the late command did not
  // start a rotation afterwards.
  EXPECT_EQ(rotation_requests(), 1u);
  EXPECT_EQ(fake_.requests().back().header("Authorization"), "Bearer " + rotated[0].credential.board_token);
  EXPECT_TRUE(fake_.queued_command_ids().empty());
}

TEST_F(RemoteCycle, AFailedRotationAnswersEveryCommandOfIt) {
  const AppConfig config = with_protocol(2);
  fake_.script("/api/v2/device/credentials/rotate", {503, R"({"error":"busy"})"});
  fake_.queue_command("r1", "rotate_credentials");
  fake_.queue_command("r2", "rotate_credentials");
  finish_frame(config);
  // No credential is handed over on failure, so the sign to wait for is that the ids are no longer
  // pending.
  step_until(config, [&] { return remote_.pending_rotation_ids().empty(); });
  // The shared request carried the id of the first command, so r2 also receives a text that names
  // r1.
  const std::string text = "credential rotation failed: " + credential_rotation_url(fake_.origin(), "r1") +
                           ": status code 503";
  EXPECT_EQ(remote_.pending_results(), (std::vector<CommandResult>{{"r1", false, text}, {"r2", false, text}}));
  EXPECT_EQ(rotation_requests(), 1u);
}

TEST_F(RemoteCycle, ARestartWaitsForARunningUpload) {
  const AppConfig config = with_protocol(2);
  // The two-second delay keeps the upload running while the restart's result is delivered.
  fake_.script("/api/v2/device/screenshots", {200, R"({"id":"late"})", "application/json", 2s});
  fake_.queue_command("s1", "capture_screenshot");
  fake_.queue_command("x1", "restart_app");
  ASSERT_EQ(finish_frame(config).actions.size(), 2u);
  ASSERT_TRUE(remote_.start_screenshot_upload(config, "s1", window_picture()));

  // The restart's result is delivered while the upload still runs.
  finish_frame(config);
  // The result of x1 has been delivered, which by itself would release the restart. The running
  // upload is what still holds it back.
  ASSERT_FALSE(has_result("x1"));
  ASSERT_EQ(remote_.pending_screenshot_ids(), std::vector<std::string>{"s1"});
  EXPECT_FALSE(remote_.restart_due());

  // When the upload ends it leaves a new result, so the reason to wait changes from a running job
  // to an undelivered report.
  step_until(config, [&] { return has_result("s1"); });
  EXPECT_FALSE(remote_.restart_due());  // its result is not delivered yet
  // The restart's result took this interval's early sync; the upload's goes with the next one.
  finish_frame(config);
  // The early sync of this interval is spent, so the upload's result has to wait for the regular
  // one 30 seconds later.
  EXPECT_FALSE(remote_.poll_in_flight());
  EXPECT_FALSE(remote_.restart_due());
  now_ += 30s;
  finish_frame(config);
  EXPECT_TRUE(remote_.restart_due());
}

// A picture shows the screen at one moment, so one of them can answer every capture command
// waiting at that time. Commands that arrive during an upload need a later picture.
TEST_F(RemoteCycle, ABurstOfCapturesTakesOnePictureAtATimeAndAnswersEveryCommand) {
  const AppConfig config = with_protocol(2);
  std::vector<std::string> burst;
  for (int i = 0; i < 100; ++i) {
    burst.push_back("s" + std::to_string(i));
    fake_.queue_command(burst.back(), "capture_screenshot");
  }
  // One reply, one picture asked for: the last command's capture stands for all of them.
  RemoteFrame frame = finish_frame(config);
  ASSERT_EQ(frame.actions.size(), 1u);
  EXPECT_EQ(frame.actions[0].command_id, "s99");
  EXPECT_EQ(frame.actions[0].action, CommandAction::capture_screenshot);
  // One action was handed out, yet all 100 ids are pending in listing order, and the upload
  // started for s99 answers them together.
  EXPECT_EQ(remote_.pending_screenshot_ids(), burst);
  ASSERT_TRUE(remote_.start_screenshot_upload(config, "s99", window_picture()));

  // Commands listed while that picture uploads wait for the next one, asked only after it.
  fake_.script("/api/v2/device/screenshots", {200, R"({"id":"shot-1"})", "application/json", 1s});
  fake_.script("/api/v2/device/sync", {200, R"({"commands":[{"id":"t1","command":"capture_screenshot"},)"
                                            R"({"id":"t2","command":"capture_screenshot"}]})"});
  now_ += 30s;
  std::vector<RemoteAction> asked;
  for (int i = 0; i < 3000 && asked.empty(); ++i) {
    // A burst must not become a burst of threads, so the bound is checked in each round and not
    // just at the end.
    EXPECT_LE(remote_.threads(), 2u);  // the poll and the upload at most
    // The loop ends when a frame asks for something. t1 and t2 arrive while the first upload runs,
    // so the request for their picture is held back until it is done.
    asked = remote_.step(config, false, now_).actions;
    if (!asked.empty()) {
      EXPECT_TRUE(has_result("s0"));  // not before the first picture is uploaded
    }
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_EQ(asked.size(), 1u);
  // Again the last command of the group stands for it, and t1 is answered by the same upload.
  EXPECT_EQ(asked[0].command_id, "t2");
  EXPECT_EQ(asked[0].action, CommandAction::capture_screenshot);
  std::vector<CommandResult> expected;
  for (const auto& id : burst) expected.push_back({id, true, "Screenshot uploaded: shot-1"});
  EXPECT_EQ(remote_.pending_results(), expected);
  EXPECT_EQ(fake_.screenshots().size(), 0u);  // the scripted reply stood for the service's store
  EXPECT_EQ(remote_.pending_screenshot_ids(), (std::vector<std::string>{"t1", "t2"}));
  ASSERT_TRUE(remote_.start_screenshot_upload(config, "t2", window_picture()));
  step_until(config, [&] { return has_result("t1") && has_result("t2"); });
  // This upload had no scripted reply and reached the service's own store: one picture for two
  // commands.
  EXPECT_EQ(fake_.screenshots().size(), 1u);
  EXPECT_TRUE(remote_.pending_screenshot_ids().empty());
}

// Results make a sync due early, and its reply may bring a new command with a new result. Without
// a limit such a service would keep the board syncing without pause.
TEST_F(RemoteCycle, RepliesWithCommandsBringAtMostOneEarlySyncAnInterval) {
  // A service that lists a new command in every reply.
  const AppConfig config = with_protocol(2);
  for (int i = 0; i < 10; ++i) {
    fake_.script("/api/v2/device/sync",
                 {200, R"({"commands":[{"id":"c)" + std::to_string(i) + R"(","command":"refresh_data"}]})"});
  }
  const auto syncs_after_frames = [&](Clock::time_point at) {
    // Runs 50 frames at a fixed time, finishing each poll that starts, and returns the total
    // number of requests so far. Repeating the frames shows that the count settles and is not
    // merely low after one.
    for (int i = 0; i < 50; ++i) {
      remote_.step(config, false, at);
      if (remote_.poll_in_flight()) finish_frame(config);
    }
    return fake_.requests().size();
  };
  // The interval's own sync, and one early sync for its command's result.
  EXPECT_EQ(syncs_after_frames(now_), 2u);
  EXPECT_EQ(syncs_after_frames(now_ + 29s), 2u);
  // The third sync carries c1 and lists c2; the fourth goes early with c2 and lists c3. c3 then
  // waits for the next interval, which is why it is missing from the delivered ids.
  EXPECT_EQ(syncs_after_frames(now_ + 30s), 4u);
  // Every result still goes out, with the next sync.
  std::vector<std::string> delivered;
  for (const auto& request : fake_.requests()) {
    const json sent = json::parse(request.body);
    for (const auto& result : sent["command_results"]) delivered.push_back(result["id"]);
  }
  EXPECT_EQ(delivered, (std::vector<std::string>{"c0", "c1", "c2"}));
}

// A partial configuration that is silent about onboarding must not send a finished board back to
// its setup, nor mark an unfinished one as done. Silence has to be told apart from an explicit
// false.
TEST_F(RemoteCycle, AReceivedConfigurationThatDoesNotSayKeepsTheOnboardingState) {
  struct Case {
    // In the array form the second field is the onboarding state: [2] leaves it out and [2, false]
    // says it outright. The outcomes match those of the object form.
    json value;
    bool applied;   // this board's state
    bool expected;  // the received configuration's, after the merge
  } cases[] = {
      {{{"ticker_text", "partial"}}, true, true},
      {{{"ticker_text", "partial"}}, false, false},
      {{{"onboarding_completed", false}}, true, false},  // said outright: taken
      {{{"onboarding_completed", true}}, false, true},
      {json::array({2}), true, true},  // the array form without its second field
      {json::array({2, false}), true, false},
  };
  for (const auto& c : cases) {
    AppConfig config = with_protocol(2);
    config.onboarding_completed = c.applied;
    fake_.script("/api/v2/device/sync", {200, json{{"config", {{"revision", 5}, {"value", c.value}}}}.dump()});
    now_ += 30s;
    RemoteFrame frame = finish_frame(config);
    ASSERT_TRUE(frame.configuration) << c.value << ": " << frame.poll_error.value_or("");
    EXPECT_EQ(frame.configuration->config.onboarding_completed, c.expected) << c.value;
  }
}

// Threads of this process, from the kernel's count.
std::size_t process_threads() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The label "Threads:" has 8 characters; stoul skips the blank space after it and reads the
    // number.
    if (line.starts_with("Threads:")) return std::stoul(line.substr(8));
  }
  // Zero cannot be a real count, since the reading thread is itself one.
  return 0;
}

TEST_F(RemoteCycle, ClosingTheClientEndsItsRequestsAndThreads) {
  ASSERT_TRUE(std::holds_alternative<RemoteSync>(
      run_device_sync(device_sync_url(fake_.origin()), kToken, with_protocol(2), {}, {})));  // the service's threads are up
  // Counted after one complete sync, since threads that the service starts for its first request
  // would otherwise look like threads the client left behind.
  const std::size_t before = process_threads();
  // A sync the service never answers.
  fake_.script("/api/v2/device/sync", {200, "{}", "application/json", 600s});
  auto client = std::make_unique<RemoteManager>();
  EXPECT_FALSE(client->tick(with_protocol(2), now_));
  // Two requests: the direct sync above and the client's own. Waiting for the second makes sure
  // the client is closed in the middle of a request.
  ASSERT_TRUE(fake_.wait_for_requests(2, 10s));
  EXPECT_EQ(client->threads(), 1u);
  // Must cancel the request and wait for its thread. Waiting alone would take the 600 seconds of
  // the scripted reply, and not waiting would leave the count below one too high.
  client.reset();
  EXPECT_EQ(process_threads(), before);
}

TEST_F(RemoteCycle, AStoppedRequestEndsAsCancelledWithoutReachingTheService) {
  std::stop_source stop;
  // Stop is requested before the calls, so the outcome does not depend on timing.
  stop.request_stop();
  const std::string base = fake_.origin();
  const auto picture = window_picture();
  // Pairs the message of each run with its expected beginning. std::get throws if a run returned
  // something other than an error, so an unexpected success fails the test.
  const std::pair<std::string, std::string> runs[] = {
      {std::get<RemotePollError>(run_config_poll(config_poll_url(base, 3), kToken, stop.get_token())).message,
       "remote configuration request failed: " + config_poll_url(base, 3)},
      {std::get<RemotePollError>(run_device_sync(device_sync_url(base), kToken, with_protocol(2), {}, {}, stop.get_token()))
           .message,
       "remote sync failed: " + device_sync_url(base)},
      {run_screenshot_upload(screenshot_upload_url(base, "s"), kToken, *picture, stop.get_token()).error(),
       "screenshot upload failed: " + screenshot_upload_url(base, "s")},
      {run_credential_rotation(credential_rotation_url(base, "r"), kToken, stop.get_token()).error(),
       "credential rotation failed: " + credential_rotation_url(base, "r")},
  };
  // Cancelling uses the failure text of the endpoint with ": cancelled" at its end, the same form
  // for a poll, a sync, an upload and a rotation.
  for (const auto& [error, prefix] : runs) EXPECT_EQ(error, prefix + ": cancelled");
  EXPECT_TRUE(fake_.requests().empty());
}

}  // namespace
}  // namespace kavlon::remote
