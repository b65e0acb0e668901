// The whole program paired with the fake companion service, trusting its throw-away authority
// through SSL_CERT_FILE: a received configuration saved and applied, and a remote restart that
// ends the process with status 75 once its result has been delivered.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "config/app_config.h"
#include "config/json_write.h"
#include "process.h"
#include "support/fake_companion.h"
#include "support/temp_folder.h"

namespace kavlon::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using nlohmann::json;

const std::string kToken = "board-token-0123456789-0123456789-0123456789";

std::map<std::string, std::string> board_env(const fs::path& dir, const fs::path& config, const std::string& ca_file) {
  std::map<std::string, std::string> env = base_env(dir / "home");
  env["KAVLON_CONFIG"] = config.string();
  env["KAVLON_LOG"] = "debug";  // a hot reload would show as "config reloaded"
  env["SSL_CERT_FILE"] = ca_file;
  return env;
}

unsigned file_mode(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

TEST(RemoteProcess, AppliesAReceivedConfigurationAndEndsWithStatus75ForARestart) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
  FakeCompanion fake;
  fake.add_token(kToken, "board-1");
  TempFolder dir;
  const fs::path path = dir.path() / "board/config.toml";
  fs::create_directories(path.parent_path());
  config::AppConfig local;
  local.onboarding_completed = true;
  local.window_title = "Kavlon Remote Board";
  local.fullscreen = false;
  local.timezone = "America/New_York";
  local.ticker_text = "Set on the board";
  local.remote_management.enabled = true;
  local.remote_management.service_url = fake.origin();
  local.remote_management.board_id = "board-1";
  local.remote_management.board_token = kToken;
  local.remote_management.applied_revision = 3;
  local.remote_management.protocol_version = 2;
  ASSERT_TRUE(local.save(path));

  // The first sync brings revision 5 and a restart; the one that carries the restart's result
  // is answered three seconds late, and the program must wait for that answer.
  config::AppConfig offered = local;
  offered.ticker_text = "From the companion";
  const json first = {{"commands", json::array({{{"id", "r1"}, {"command", "restart_app"}}})},
                      {"config", {{"revision", 5}, {"value", config::to_json_value(offered)}}}};
  fake.script("/api/v2/device/sync", {200, first.dump()});
  fake.script("/api/v2/device/sync", {200, R"({"commands":[]})", "application/json", seconds(3)});

  Process p(KAVLON_EXE, dir.path(), board_env(dir.path(), path, fake.ca_file()), dir.path());
  // Generous: a sanitizer build on a loaded machine builds its font atlas slowly.
  ASSERT_TRUE(p.wait_for_output("applied remote configuration revision=5", seconds(90))) << p.out() << p.err();
  auto saved = config::AppConfig::load_or_default(path);
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(saved->ticker_text, "From the companion");
  config::RemoteManagementConfig expected_block = local.remote_management;
  expected_block.applied_revision = 5;
  EXPECT_EQ(saved->remote_management, expected_block);
  EXPECT_EQ(file_mode(path), 0600u);

  ASSERT_TRUE(fake.wait_for_requests(2, seconds(30)));
  EXPECT_FALSE(p.wait(seconds(2))) << "ended before its result was delivered\n" << p.out();
  ASSERT_EQ(p.wait(seconds(30)), 75) << p.out() << p.err();

  const auto requests = fake.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(json::parse(requests[1].body)["command_results"],
            json::array({{{"id", "r1"}, {"result", "Restart acknowledged; system service will relaunch"}, {"success", true}}}));
  const std::string out = p.out();
  EXPECT_NE(out.find(" INFO remote restart acknowledged; exiting for service relaunch\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("config reloaded"), std::string::npos) << out;
  EXPECT_EQ(out.find(kToken), std::string::npos) << out;
  EXPECT_EQ(p.err().find(kToken), std::string::npos) << p.err();
}

}  // namespace
}  // namespace kavlon::test
