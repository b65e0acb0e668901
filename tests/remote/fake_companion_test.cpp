// The fake companion service itself: later tests of pairing, uploads and rotation lean on it.
#include "support/fake_companion.h"

#include <gtest/gtest.h>

#include "net/http.h"

namespace kavlon::test {
namespace {

using nlohmann::json;

// Status 0 and a null body stand for a request that got no reply at all.
struct Reply {
  long status = 0;
  json body;
};

Reply post(const FakeCompanion& fake, const std::string& target, const std::string& token, std::string body = "") {
  net::HttpRequest request;
  request.method = net::HttpMethod::Post;
  request.url = fake.origin() + target;
  request.ca_file = fake.ca_file();
  // Without this a 401 would come back as an error, and the tests could not compare it as a
  // status.
  request.status_is_error = false;
  if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
  request.body = std::move(body);
  request.content_type = "application/json";
  auto r = net::http_send(request);
  EXPECT_TRUE(r) << r.error();
  if (!r) return {};
  // The last argument turns exceptions off: a body that is not JSON gives a discarded value
  // instead of ending the test.
  return {r->status, json::parse(r->body, nullptr, false)};
}

// Follows one board through pairing, rotation and the report of its outcome. Two tokens are valid
// between the rotation and the successful report, so a board that fails to save the new one can
// still sync with the old.
TEST(FakeCompanion, OldTokenStaysValidUntilTheRotationIsReportedDone) {
  FakeCompanion fake;
  const Reply paired = post(fake, "/api/v2/pair/start", "", R"({"board_id":"","display_name":"x"})");
  ASSERT_EQ(paired.status, 200);
  const std::string old_token = paired.body["board_token"];
  EXPECT_EQ(old_token.size(), 48u);
  EXPECT_EQ(post(fake, "/api/v2/device/sync", old_token, "{}").status, 200);

  const Reply rotated = post(fake, "/api/v2/device/credentials/rotate?command_id=rot-1", old_token);
  ASSERT_EQ(rotated.status, 200);
  const std::string new_token = rotated.body["board_token"];
  EXPECT_TRUE(fake.token_valid(old_token));
  EXPECT_TRUE(fake.token_valid(new_token));

  // A failed rotation result changes nothing; the success retires the old token.
  const auto report = [](bool success) {
    // The extra pair of braces makes command_results an array holding one object.
    return json{{"command_results", {{{"id", "rot-1"}, {"success", success}, {"result", "r"}}}}}.dump();
  };
  EXPECT_EQ(post(fake, "/api/v2/device/sync", old_token, report(false)).status, 200);
  EXPECT_TRUE(fake.token_valid(old_token));
  EXPECT_EQ(post(fake, "/api/v2/device/sync", new_token, report(true)).status, 200);
  EXPECT_FALSE(fake.token_valid(old_token));
  EXPECT_EQ(post(fake, "/api/v2/device/sync", old_token, "{}").status, 401);
  EXPECT_EQ(post(fake, "/api/v2/device/sync", new_token, "{}").status, 200);
  // One pairing, one rotation and five syncs; the sync refused with 401 is recorded too.
  EXPECT_EQ(fake.requests().size(), 7u);
}

}  // namespace
}  // namespace kavlon::test
