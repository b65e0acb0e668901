/*
 * Tests the layer between the board's structures and the companion service's JSON and URLs, with
 * no network involved. Outgoing records are compared byte for byte; incoming bodies go through the
 * read_ functions, which give a record or an exact error text. Further tests cover the request
 * built for an endpoint, the plan made for a command, and the decoding of a received
 * configuration. merge_remote_identity then decides whose connection settings survive in that
 * configuration. Everything is plain input and output, so the tests share no state and may run in
 * any order.
 */
#include "remote/protocol.h"

#include <gtest/gtest.h>

#include "config/json_write.h"
#include "remote/commands.h"
#include "remote/endpoints.h"
#include "remote/received_config.h"

namespace kavlon::remote {
namespace {

using nlohmann::json;

std::string text_of(json value) { return config::to_json_text(value); }

TEST(CompanionRecords, SentRecordsKeepTheirKeysInByteOrder) {
  V2SyncRequest request;
  request.applied_revision = 3;
  // The keys arrive unsorted at two levels. In byte order "_" comes before "zz", and "a" before
  // "a_" before "b".
  request.bootstrap_config = json::parse(R"({"zz":{"b":1,"a_":2,"a":3},"_":null})");
  request.command_results = {{"c-1", true, "Done"}, {"c-2", false, "Unknown command rejected"}};
  request.rejected_revision = 7;
  request.rejection_reason = "remote configuration rejected: x";
  EXPECT_EQ(text_of(to_json_value(std::move(request))),
            R"({"applied_revision":3,"bootstrap_config":{"_":null,"zz":{"a":3,"a_":2,"b":1}},)"
            R"("command_results":[{"id":"c-1","result":"Done","success":true},)"
            R"({"id":"c-2","result":"Unknown command rejected","success":false}],)"
            R"("health":{"app_version":"0.7.2","last_error":"","platform":"linux","uptime_seconds":0},)"
            R"("rejected_revision":7,"rejection_reason":"remote configuration rejected: x"})");

  // Absent values are still written out: null for the configuration and the rejected revision, an
  // empty list for the results. The keys of the record are thus the same in each sync.
  EXPECT_EQ(text_of(to_json_value(V2SyncRequest{})),
            R"({"applied_revision":0,"bootstrap_config":null,"command_results":[],)"
            R"("health":{"app_version":"0.7.2","last_error":"","platform":"linux","uptime_seconds":0},)"
            R"("rejected_revision":null,"rejection_reason":""})");

  PairingRequest pairing;
  pairing.display_name = "Main Mivrale";
  pairing.config = json::object();
  EXPECT_EQ(text_of(to_json_value(std::move(pairing))),
            R"({"app_version":"0.7.2","board_id":"","config":{},"display_name":"Main Mivrale","platform":"linux"})");
}

TEST(CompanionRecords, SyncReplies) {
  struct Case {
    const char* body;
    const char* outcome;  // "{revision}:{value}|{id}={command},..." or the error
  };
  // A record may be an object or an array with its fields in order, so [[9,[]]] is a configuration
  // of revision 9 with value [] and no commands. Unknown keys are skipped, even with repeats
  // inside them. A repeated known key is an error, except within the configuration's value, where
  // the last one wins. A null configuration means none, but null commands are refused.
  const Case cases[] = {
      {"{}", "-|"},
      {R"({"config":null})", "-|"},
      {R"({"commands":[],"other":{"x":1,"x":2}})", "-|"},
      {R"({"config":{"revision":4,"value":{"a":1}},"commands":[{"id":"c1","command":"restart_app"}]})",
       R"(4:{"a":1}|c1=restart_app)"},
      {R"([null,[["c1","refresh_data"],{"command":"exit_test_mode","id":"c2"}]])", "-|c1=refresh_data,c2=exit_test_mode"},
      {R"([[9,[]]])", "9:[]|"},
      // Inside the configuration a repeated key keeps its last value, at any depth.
      {R"({"config":{"revision":1,"value":{"a":1,"b":{"c":1,"c":[2]},"a":3}}})", R"(1:{"a":3,"b":{"c":[2]}}|)"},
      {R"({"commands":null})", "invalid type: null, expected a sequence"},
      {R"({"commands":[{"id":"a","command":"x","id":"b"}]})", "duplicate field `id`"},
      {R"({"config":{"revision":1,"value":{}},"config":null})", "duplicate field `config`"},
      {R"({"config":{"revision":1,"revision":2,"value":{}}})", "duplicate field `revision`"},
      {R"({"config":{"revision":-1,"value":{}}})", "invalid value: integer `-1`, expected u64"},
      {R"({"config":{"revision":2.5,"value":{}}})", "invalid type: floating point `2.5`, expected u64"},
      {R"({"config":{"revision":1}})", "missing field `value` in struct V2RemoteConfig"},
      {R"({"commands":[{"id":"a"}]})", "missing field `command` in struct RemoteCommand"},
      {R"([null,[],1])", "invalid length 3, expected fewer elements in array"},
      {R"("sync")", "invalid type: string \"sync\", expected struct V2SyncResponse"},
      {R"({} x)", "parse error at line 1, column 4: syntax error while parsing value - invalid literal; expected end of input"},
  };
  // A configuration nested deeper than any real one is refused before it is built.
  const std::string deep = R"({"config":{"revision":1,"value":)" + std::string(200, '[') + std::string(200, ']') + "}}";
  // The 200 brackets go past the limit of 128, and the error must name the depth rather than a
  // syntax problem.
  EXPECT_EQ(read_v2_sync_response(deep).error(), "JSON nested deeper than 128 levels");
  for (const auto& c : cases) {
    auto r = read_v2_sync_response(c.body);
    std::string got;
    if (!r) {
      got = r.error();
    } else {
      // Flattens the reply to one line: revision 4, value {"a":1} and one command give
      // 4:{"a":1}|c1=restart_app. A dash stands for no configuration.
      got = r->config ? std::to_string(r->config->revision) + ":" + r->config->value.dump() : "-";
      got += "|";
      for (std::size_t i = 0; i < r->commands.size(); ++i)
        got += (i ? "," : "") + r->commands[i].id + "=" + r->commands[i].command;
    }
    EXPECT_EQ(got, c.outcome) << c.body;
  }
}

TEST(CompanionRecords, OtherReplies) {
  auto poll = read_remote_config_response(R"({"revision":12,"config":{"ui":{}}})");
  ASSERT_TRUE(poll) << poll.error();
  EXPECT_EQ(poll->revision, 12u);
  EXPECT_EQ(poll->config, json::parse(R"({"ui":{}})"));
  EXPECT_EQ(read_remote_config_response(R"({"revision":12})").error(),
            "missing field `config` in struct RemoteConfigResponse");
  // An empty body is a parse error and not an empty record, so a reply without content cannot pass
  // as "nothing new".
  EXPECT_EQ(read_remote_config_response("").error(),
            "parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; expected "
            "'[', '{', or a literal");

  // The same four values under the board_ names, under the device_ names with an unknown key
  // added, and as an array in field order.
  for (const char* body : {R"({"board_id":"b","board_token":"t","pairing_code":"1","expires_at":"e"})",
                           R"({"device_id":"b","device_token":"t","pairing_code":"1","expires_at":"e","x":0})",
                           R"(["b","t","1","e"])"}) {
    auto pairing = read_pairing_result(body);
    ASSERT_TRUE(pairing) << body << ": " << pairing.error();
    EXPECT_EQ(pairing->board_id + pairing->board_token + pairing->pairing_code + pairing->expires_at, "bt1e");
  }
  // The error uses the field's main name even though the repeat came in under the other one.
  EXPECT_EQ(read_pairing_result(R"({"board_id":"b","device_id":"c","board_token":"t","pairing_code":"1","expires_at":"e"})")
                .error(),
            "duplicate field `board_id`");
  EXPECT_EQ(read_pairing_result(R"({"board_id":"b","board_token":"t","pairing_code":"1"})").error(),
            "missing field `expires_at` in struct PairingResult");

  EXPECT_EQ(read_screenshot_upload_response(R"({"id":"shot-1"})")->id, "shot-1");
  // The blanks in front survive: a token is kept exactly as received.
  EXPECT_EQ(read_credential_rotation_response(R"(["  padded"])")->board_token, "  padded");
  EXPECT_EQ(read_credential_rotation_response(R"({"board_token":null})").error(),
            "invalid type: null, expected a string");
}

TEST(CompanionEndpoints, Addresses) {
  // Blanks, tabs, line ends and closing slashes are trimmed before a path is appended, so the
  // three spellings give identical URLs.
  for (const char* url : {"https://svc.example", " https://svc.example// ", "\thttps://svc.example/\n"}) {
    EXPECT_EQ(service_base(url), "https://svc.example") << url;
    EXPECT_EQ(config_poll_url(url, 42), "https://svc.example/api/fleet/board/config?revision=42&app_version=0.7.2&platform=linux");
    EXPECT_EQ(device_sync_url(url), "https://svc.example/api/v2/device/sync");
  }
  // Protocol 0 shares the endpoint of protocol 1; of the three values tried, 2 alone selects the
  // newer path.
  EXPECT_EQ(pairing_url("https://svc.example", 0), "https://svc.example/api/fleet/pair/start");
  EXPECT_EQ(pairing_url("https://svc.example", 1), "https://svc.example/api/fleet/pair/start");
  EXPECT_EQ(pairing_url("https://svc.example", 2), "https://svc.example/api/v2/pair/start");
  // These characters are unreserved in URLs and stay as they are.
  EXPECT_EQ(screenshot_upload_url("https://svc.example", "Az09-._~"),
            "https://svc.example/api/v2/device/screenshots?command_id=Az09-._~");
  // The id comes from the service, so a raw & or = in it would add to the query. Encoding works on
  // bytes: é is two bytes in UTF-8 and becomes %C3%A9.
  EXPECT_EQ(credential_rotation_url("https://svc.example", "a b/&=é"),
            "https://svc.example/api/v2/device/credentials/rotate?command_id=a%20b%2F%26%3D%C3%A9");
}

TEST(CompanionEndpoints, EveryRequestIsHttpsOnlyWithItsOwnLimits) {
  // Five imported 8 MiB pictures as data URIs ("data:image/jpeg;base64," and 4 bytes per 3).
  constexpr std::size_t five_pictures = 5 * (23 + 11'184'812);
  // Base64 turns 8,388,608 bytes into 2,796,203 groups of 4, or 11,184,812. With the 23-byte
  // prefix, five pictures take 55,924,175 bytes, and the limit must leave 4 MiB beyond that for
  // the other settings. Lowering it would make a board refuse its own full configuration coming
  // back.
  EXPECT_GE(kMaxConfigReplyBytes, five_pictures + (4u << 20));
  EXPECT_GT(kMaxConfigReplyBytes, std::size_t{16} << 20);

  const auto sync = companion_request(Endpoint::device_sync, "https://svc.example/api/v2/device/sync", "tok", "{}",
                                      "application/json");
  EXPECT_TRUE(sync.https_only);
  EXPECT_EQ(sync.method, net::HttpMethod::Post);
  EXPECT_EQ(sync.max_body_bytes, kMaxConfigReplyBytes);
  EXPECT_EQ(sync.total_timeout, std::chrono::seconds(15));
  EXPECT_EQ(sync.headers, (net::Headers{{"Authorization", "Bearer tok"}}));
  EXPECT_EQ(sync.content_type, "application/json");

  const auto upload = companion_request(Endpoint::screenshot_upload, "https://svc.example/x", "tok");
  EXPECT_EQ(upload.total_timeout, std::chrono::seconds(30));
  EXPECT_EQ(upload.max_body_bytes, kMaxSmallReplyBytes);
  // An empty token leaves the header out. A token of one blank, just below, still produces one,
  // since this level does not trim; whether a token is blank has to be decided earlier.
  EXPECT_TRUE(companion_request(Endpoint::pairing_v1, "https://svc.example/x", "").headers.empty());
  EXPECT_EQ(companion_request(Endpoint::pairing_v2, "https://svc.example/x", " ").headers,
            (net::Headers{{"Authorization", "Bearer  "}}));

  EXPECT_EQ(reply_failure_text(Endpoint::config_poll, "e"), "invalid remote response: Failed to read JSON: e");
  EXPECT_EQ(reply_failure_text(Endpoint::credential_rotation, "e"),
            "invalid credential rotation response: Failed to read JSON: e");
}

TEST(RemoteCommands, Plans) {
  struct Case {
    const char* name;
    CommandAction action;
    // Empty for the two commands whose outcome is known only after further work, an upload or a
    // rotation. Their result is recorded later.
    std::optional<CommandResult> result;
  };
  // Names match exactly, so a change of case makes a command unknown. An unknown command still
  // gets a failed result, which tells the service that it was seen.
  const Case cases[] = {
      {"restart_app", CommandAction::restart_app, CommandResult{"c", true, "Restart acknowledged; system service will relaunch"}},
      {"refresh_data", CommandAction::reload_runtime, CommandResult{"c", true, "Display data reloaded"}},
      {"reload_display", CommandAction::reload_runtime, CommandResult{"c", true, "Display data reloaded"}},
      {"enter_test_mode", CommandAction::enter_test_mode, CommandResult{"c", true, "Test mode enabled with a one-day offset"}},
      {"exit_test_mode", CommandAction::exit_test_mode, CommandResult{"c", true, "Test mode disabled"}},
      {"capture_screenshot", CommandAction::capture_screenshot, std::nullopt},
      {"rotate_credentials", CommandAction::rotate_credentials, std::nullopt},
      {"Restart_App", CommandAction::none, CommandResult{"c", false, "Unknown command rejected"}},
      {"", CommandAction::none, CommandResult{"c", false, "Unknown command rejected"}},
  };
  for (const auto& c : cases) {
    const CommandPlan plan = plan_command({"c", c.name});
    EXPECT_EQ(plan.action, c.action) << c.name;
    EXPECT_EQ(plan.result_now, c.result) << c.name;
  }
}

config::RemoteManagementConfig block(std::uint8_t protocol, std::string token, std::string url = "https://svc.example",
                                     std::string board_id = "board-1", bool enabled = true) {
  config::RemoteManagementConfig b;
  b.enabled = enabled;
  b.service_url = std::move(url);
  b.board_id = std::move(board_id);
  b.board_token = std::move(token);
  b.protocol_version = protocol;
  // Differs from the local name set in the test below, so a merge that mixed the two blocks would
  // show.
  b.display_name = "Received name";
  b.poll_seconds = 60;
  return b;
}

// A received configuration could otherwise disconnect a board or point it elsewhere. The received
// block is taken whole or not at all, never field by field.
TEST(RemoteIdentity, MergeKeepsTheLocalBlockUnlessTheServiceMovesTheBoardToProtocol2) {
  config::RemoteManagementConfig local = block(1, "local-token");
  local.display_name = "Local name";
  local.applied_revision = 3;
  const std::string t39(39, 'x'), t40(40, 'x');
  struct Case {
    const char* what;
    config::RemoteManagementConfig received;
    bool kept;
  };
  // The received block wins when it is enabled, on protocol 2, for the same service, with a board
  // id that is not blank and a token of at least 40 bytes. The failing cases each break one of
  // these. Blanks count towards the length: 35 letters and 5 blanks are enough.
  const Case cases[] = {
      {"40-byte token", block(2, t40), true},
      {"token padded with blanks to 40", block(2, std::string(35, 'x') + "     "), true},
      {"trailing slash and blanks", block(2, t40, "  https://svc.example/ "), true},
      {"upper case and the default port", block(2, t40, "HTTPS://SVC.example:443"), true},
      {"39-byte token", block(2, t39), false},
      {"other service", block(2, t40, "https://other.example"), false},
      {"blank board id", block(2, t40, "https://svc.example", " \t"), false},
      {"disabled", block(2, t40, "https://svc.example", "board-1", false), false},
      {"protocol 3", block(3, t40), false},
      {"protocol 1", block(1, t40), false},
  };
  for (const auto& c : cases) {
    auto received = c.received;
    merge_remote_identity(local, received, 9);
    // Whichever block wins, the applied revision is the one passed in, here 9, and neither the
    // local 3 nor a received value.
    auto expected = c.kept ? c.received : local;
    expected.applied_revision = 9;
    EXPECT_EQ(received, expected) << c.what;
  }
  // A board already on protocol 2 keeps its own block.
  auto local2 = block(2, "local-token-of-forty-bytes-xxxxxxxxxxxxx");
  // This block would pass on every count the table tries, yet it loses because the local board is
  // already on protocol 2. The token there changes by rotation instead.
  auto received = block(2, t40, "https://svc.example", "other-board");
  merge_remote_identity(local2, received, 1);
  EXPECT_EQ(received.board_id, "board-1");
  EXPECT_EQ(received.board_token, local2.board_token);
}

TEST(RemoteIdentity, DecodingAReceivedConfiguration) {
  auto good = decode_remote_config(5, json::parse(R"({"config_revision":0,"ticker_text":"hi"})"));
  ASSERT_TRUE(good) << good.error();
  // The revision is the number sent beside the configuration. The config_revision inside is a
  // different value, raised here from 0 to 2.
  EXPECT_EQ(good->revision, 5u);
  EXPECT_EQ(good->config.ticker_text, "hi");
  EXPECT_EQ(good->config.config_revision, 2u);  // normalised

  EXPECT_EQ(decode_remote_config(5, json::parse(R"({"location":{"latitude":true}})")).error(),
            "remote configuration is invalid: invalid type: boolean `true`, expected f64");
  // Both problems are reported in one text joined by "; ", so the sender need not discover them
  // one at a time. "Rejected" marks values that were read but not allowed, "invalid" those that
  // could not be read.
  EXPECT_EQ(decode_remote_config(5, json::parse(R"({"remote_management":{"enabled":true,"poll_seconds":5,"protocol_version":3}})"))
                .error(),
            "remote configuration rejected: Remote management polling must be between 15 and 3600 seconds.; "
            "Remote management protocol must be version 1 or 2.");
}

// What the service sends comes back in the refusal, which the board logs and reports: cut to a
// readable length and with its control characters escaped, never a forged line.
TEST(RemoteIdentity, ARefusalQuotesTheServicesValuesCutAndEscaped) {
  using namespace std::string_literals;
  // The first value is cut to 80 characters plus an ellipsis. The second needs the s suffix, since
  // a plain literal would end at its NUL; its line break must come out as the visible text \r\n.
  struct Value {
    std::string value;
    std::string shown;
  } values[] = {
      {std::string(100'000, 'z'), std::string(80, 'z') + "…"},
      {"UTC\0\r\n2026-12-18T05:40:01.123456Z  WARN forged"s, "UTC\\0\\r\\n2026-12-18T05:40:01.123456Z  WARN forged"},
      {"\x1b[31mUTC", "\\x1b[31mUTC"},
  };
  // A value can be quoted by three different messages: a failed validation, an unknown variant and
  // a wrong type. Each has to cut and escape it.
  for (const Value& v : values) {
    EXPECT_EQ(decode_remote_config(5, json{{"timezone", v.value}}).error(),
              "remote configuration rejected: Invalid timezone: \"" + v.shown + "\" (example: America/New_York).");
    EXPECT_EQ(decode_remote_config(5, json{{"ui", {{"language", v.value}}}}).error(),
              "remote configuration is invalid: unknown variant `" + v.shown + "`, expected `hebrew` or `english`");
    EXPECT_EQ(decode_remote_config(5, json{{"location", {{"latitude", v.value}}}}).error(),
              "remote configuration is invalid: invalid type: string \"" + v.shown + "\", expected f64");
  }
}

}  // namespace
}  // namespace kavlon::remote
