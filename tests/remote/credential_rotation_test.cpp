/*
 * Runs a credential rotation against a scripted companion service, then tests the saving of its
 * result by itself with a callback in place of the disk. rotate() starts the job on the fixture's
 * jobs_ and blocks until its message arrives, so the request can be inspected straight afterwards.
 * A scripted reply answers one request; after that the service judges the token by its own rules.
 * The save tests need no service: they pass a RotatedCredential and look at the configuration
 * before and after.
 */
#include "remote/credential_rotation.h"

#include <gtest/gtest.h>

#include "remote/companion_fixture.h"

namespace kavlon::remote {
namespace {

using config::AppConfig;
using config::RemoteManagementConfig;

class CredentialRotation : public CompanionTest {
 protected:
  // The blank before the address is deliberate: the expected URLs below have none, so it must be
  // trimmed on the way.
  RemoteManagementConfig block() {
    RemoteManagementConfig b;
    b.service_url = " " + fake_.origin();
    b.board_token = kToken;
    b.protocol_version = 1;  // rotations use their own path whatever the protocol
    return b;
  }

  // A job that ends without a message becomes an ordinary error, so the tests' exact comparisons
  // fail with a readable text instead of dereferencing nothing.
  Result<RotatedCredential> rotate(const RemoteManagementConfig& b, std::string_view id) {
    auto rx = start_credential_rotation(jobs_, b, id);
    auto message = wait_for_message(rx);
    if (!message) return make_error("(no message)");
    return std::move(*message);
  }
};

TEST_F(CredentialRotation, TakesOnlyATokenLongEnoughForProtocol2) {
  struct Case {
    std::string token;
    bool accepted;
  };
  // The limit is 40 bytes: 39 is refused and 40 taken. 38 letters and two blanks also make 40, so
  // trimming before counting would break the third case.
  const Case cases[] = {
      {std::string(39, 'n'), false},
      {std::string(40, 'n'), true},
      {std::string(38, 'n') + "  ", true},  // counted as received
      {"", false},
  };
  for (const auto& c : cases) {
    fake_.script("/api/v2/device/credentials/rotate", {200, R"({"board_token":")" + c.token + R"("})"});
    auto rotated = rotate(block(), "rot-1");
    if (c.accepted) {
      ASSERT_TRUE(rotated) << rotated.error();
      EXPECT_EQ(rotated->board_token, c.token);
    } else {
      ASSERT_FALSE(rotated);
      EXPECT_EQ(rotated.error(), "credential rotation returned an invalid token");
    }
    const auto sent = fake_.requests().back();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/api/v2/device/credentials/rotate?command_id=rot-1");
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + kToken);
    EXPECT_EQ(sent.header("Content-Type"), std::nullopt);
    EXPECT_EQ(sent.body, "");
  }
}

TEST_F(CredentialRotation, FailureTexts) {
  const std::string url = fake_.origin() + "/api/v2/device/credentials/rotate?command_id=r";
  fake_.script("/api/v2/device/credentials/rotate", {200, R"({"device_token":"x"})"});
  auto bad_reply = rotate(block(), "r");
  ASSERT_FALSE(bad_reply);
  EXPECT_EQ(bad_reply.error(),
            "invalid credential rotation response: Failed to read JSON: missing field `board_token` in struct "
            "CredentialRotationResponse");
  RemoteManagementConfig stranger = block();
  // The scripted reply is used up by now, so this 401 is the service's own answer to a token it
  // does not know.
  stranger.board_token = "not-registered";
  auto refused = rotate(stranger, "r");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "credential rotation failed: " + url + ": status code 401");
}

TEST(CredentialSave, AFailedSaveKeepsTheOldCredential) {
  AppConfig applied;
  applied.ticker_text = "kept";
  applied.remote_management.board_token = kToken;
  const RotatedCredential rotated{std::string(48, 'r')};
  struct Case {
    Result<void> saved;
    std::string token_after;
    CommandResult result;
  };
  const Case cases[] = {
      {make_error("Permission denied"), kToken,
       {"rot-1", false, "failed to persist replacement credential: Permission denied"}},
      {ok_result(), std::string(48, 'r'), {"rot-1", true, "Replacement credential persisted; previous credentials revoked"}},
  };
  for (const auto& c : cases) {
    AppConfig config = applied;
    // Empty until the callback runs, which tells "never called" from "called with a default
    // configuration".
    std::optional<AppConfig> written;
    const CommandResult result = save_rotated_credential(config, "rot-1", rotated, [&](const AppConfig& copy) {
      // Recorded before the outcome is returned, so the failing case also shows what was about to
      // be written.
      written = copy;
      return c.saved;
    });
    // On failure the new token reaches the callback's copy but not config, which keeps the
    // credential that still works.
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(config.remote_management.board_token, c.token_after);
    // What was saved differs from the applied configuration in the token alone.
    ASSERT_TRUE(written);
    AppConfig expected = applied;
    expected.remote_management.board_token = rotated.board_token;
    EXPECT_EQ(*written, expected);
  }
}

}  // namespace
}  // namespace kavlon::remote
