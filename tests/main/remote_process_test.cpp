// The whole program paired with the fake companion service, trusting its throw-away authority
// through SSL_CERT_FILE: a received configuration saved and applied, and a remote restart that
// ends the process with status 75 once its result has been delivered.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>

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

// VmRSS, VmHWM (kB) and Threads of a process, from the kernel.
struct ProcessFigures {
  long rss_kb = 0, peak_kb = 0, threads = 0;
};

ProcessFigures figures_of(pid_t pid) {
  ProcessFigures f;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    const auto value = [&](std::string_view name) { return std::stol(line.substr(name.size())); };
    if (line.starts_with("VmRSS:")) f.rss_kb = value("VmRSS:");
    if (line.starts_with("VmHWM:")) f.peak_kb = value("VmHWM:");
    if (line.starts_with("Threads:")) f.threads = value("Threads:");
  }
  return f;
}

// Not a test but a measured run, for the figures of one reply carrying a hundred capture
// commands: the board's memory and threads before, at their peak and after the burst. Run by hand
// under Xvfb with --gtest_also_run_disabled_tests; KAVLON_BURST_EXE names another build of the
// board to compare (a release build gives the figures that count).
TEST(RemoteProcess, DISABLED_FiguresOfABurstOfScreenshotCommands) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
  const char* exe = std::getenv("KAVLON_BURST_EXE") ? std::getenv("KAVLON_BURST_EXE") : KAVLON_EXE;
  FakeCompanion fake;
  fake.add_token(kToken, "board-1");
  TempFolder dir;
  const fs::path path = dir.path() / "board/config.toml";
  fs::create_directories(path.parent_path());
  config::AppConfig local;
  local.onboarding_completed = true;
  local.sample_mode = true;
  local.remote_management.enabled = true;
  local.remote_management.service_url = fake.origin();
  local.remote_management.board_id = "board-1";
  local.remote_management.board_token = kToken;
  local.remote_management.poll_seconds = 15;
  local.remote_management.protocol_version = 2;
  ASSERT_TRUE(local.save(path));

  Process p(exe, dir.path(), board_env(dir.path(), path, fake.ca_file()), dir.path());
  ASSERT_TRUE(fake.wait_for_requests(1, seconds(90))) << p.out() << p.err();
  std::this_thread::sleep_for(seconds(5));  // the board settles
  const ProcessFigures before = figures_of(p.pid());

  constexpr int kCommands = 100;
  for (int i = 0; i < kCommands; ++i) fake.queue_command("shot-" + std::to_string(i), "capture_screenshot");
  long most_threads = before.threads;
  const auto start = steady_clock::now();
  while (fake.command_results().size() < static_cast<std::size_t>(kCommands) && steady_clock::now() - start < minutes(5)) {
    most_threads = std::max(most_threads, figures_of(p.pid()).threads);
    std::this_thread::sleep_for(milliseconds(20));
  }
  const double burst_s = duration<double>(steady_clock::now() - start).count();
  const ProcessFigures end_of_burst = figures_of(p.pid());
  std::this_thread::sleep_for(seconds(10));
  const ProcessFigures after = figures_of(p.pid());

  std::printf("board: %s\n", exe);
  std::printf("results %zu of %d after %.1f s; screenshots stored %zu\n", fake.command_results().size(), kCommands,
              burst_s, fake.screenshots().size());
  std::printf("before: RSS %ld MB, peak %ld MB, %ld threads\n", before.rss_kb / 1024, before.peak_kb / 1024,
              before.threads);
  std::printf("burst:  peak %ld MB, at most %ld threads\n", end_of_burst.peak_kb / 1024, most_threads);
  std::printf("after:  RSS %ld MB, %ld threads (10 s later)\n", after.rss_kb / 1024, after.threads);
  EXPECT_EQ(fake.command_results().size(), static_cast<std::size_t>(kCommands));
}

}  // namespace
}  // namespace kavlon::test
