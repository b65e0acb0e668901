#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "process.h"
#include "support/temp_folder.h"
#include "support/x11_client.h"

namespace kavlon::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Every line of standard output is one log event: RFC 3339 UTC with microseconds, the level,
// the message; no colour codes with NO_COLOR set.
void expect_log_format(const std::string& out) {
  static const std::regex line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z (TRACE|DEBUG|INFO|WARN|ERROR) \S.*)");
  std::istringstream in(out);
  std::string l;
  int n = 0;
  while (std::getline(in, l)) {
    ++n;
    EXPECT_TRUE(std::regex_match(l, line)) << l;
  }
  EXPECT_GT(n, 0);
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
}

// A key nested deep enough to overflow the TOML parser's stack (it recurses once per level).
std::string deep_key_text() {
  std::string text = "window_title = \"Deep\"\nx";
  for (int i = 0; i < 30000; ++i) text += ".a";
  return text + " = 1\n";
}

TEST(StartupProcess, InvalidConfigurationEndsWithStatusOneAndTheError) {
  for (const std::string& broken : {std::string("window_title = [\n"), deep_key_text()}) {
    TempFolder dir;
    write_file(dir.path() / "board/broken.toml", broken);
    auto env = base_env(dir.path() / "home");
    env["KAVLON_CONFIG"] = "board/broken.toml";  // relative: must still name this file after chdir
    Process p(KAVLON_EXE, dir.path(), env, dir.path());
    ASSERT_EQ(p.wait(seconds(20)), 1) << p.out() << p.err();
    // The same load, on the same absolute path, gives the text the program must print.
    const auto expected = config::AppConfig::load_or_default(dir.path() / "board/broken.toml");
    ASSERT_FALSE(expected.ok());
    EXPECT_EQ(p.err(), "Error: " + expected.error() + "\n");
    EXPECT_NE(p.out().find(" INFO using config: board/broken.toml\n"), std::string::npos) << p.out();
    expect_log_format(p.out());
  }
}

// The environment of a board on `dir`/config.toml with no display server to reach: a board that
// gets past its configuration stops at the window, with status 1.
std::map<std::string, std::string> windowless_env(const TempFolder& dir) {
  auto env = base_env(dir.path() / "home");
  env.erase("DISPLAY");
  env.erase("WAYLAND_DISPLAY");
  env["SDL_VIDEODRIVER"] = "x11";
  env["KAVLON_CONFIG"] = (dir.path() / "config.toml").string();
  return env;
}

TEST(StartupProcess, DeepKeyFallsBackToTheLastGoodCopy) {
  TempFolder dir;
  write_file(dir.path() / "config.toml", deep_key_text());
  write_file(dir.path() / "config.toml.last-good", "onboarding_completed = true\nfullscreen = false\n");
  Process p(KAVLON_EXE, dir.path(), windowless_env(dir), dir.path());
  ASSERT_EQ(p.wait(seconds(30)), 1) << p.out() << p.err();
  EXPECT_NE(p.out().find(" ERROR configuration " + (dir.path() / "config.toml").string() +
                         " is invalid (line 2, column 201: keys, tables and arrays nest more than 100 levels deep"),
            std::string::npos)
      << p.out();
  EXPECT_NE(p.out().find("; using last-known-good " + (dir.path() / "config.toml.last-good").string()),
            std::string::npos)
      << p.out();
  EXPECT_TRUE(p.err().starts_with("Error: ")) << p.err();
  EXPECT_EQ(p.err().find("nest"), std::string::npos) << p.err();
  expect_log_format(p.out());
}

TEST(StartupProcess, TemplateIsCopiedToAWritableConfig) {
  TempFolder dir;
  const std::string tmpl = "window_title = [\n";  // invalid, so the program stops after the copy
  write_file(dir.path() / "config.standard.toml", tmpl);
  Process p(KAVLON_EXE, dir.path(), base_env(dir.path() / "home"), dir.path());
  ASSERT_EQ(p.wait(seconds(20)), 1) << p.out() << p.err();
  EXPECT_NE(p.out().find(" INFO created writable local config config.toml from config.standard.toml\n"),
            std::string::npos)
      << p.out();
  EXPECT_NE(p.out().find(" INFO using config: config.toml\n"), std::string::npos) << p.out();
  EXPECT_EQ(read_file(dir.path() / "config.toml"), tmpl);
  EXPECT_EQ(read_file(dir.path() / "config.standard.toml"), tmpl);
  struct stat st {};
  ASSERT_EQ(::stat((dir.path() / "config.toml").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  expect_log_format(p.out());
}

TEST(StartupProcess, NoDisplayIsAStartupError) {
  TempFolder dir;
  write_file(dir.path() / "config.toml", "onboarding_completed = true\nfullscreen = false\n");
  Process p(KAVLON_EXE, dir.path(), windowless_env(dir), dir.path());
  ASSERT_EQ(p.wait(seconds(30)), 1) << p.out() << p.err();
  EXPECT_TRUE(p.err().starts_with("Error: ")) << p.err();
  EXPECT_EQ(p.err().find("Error: ", 1), std::string::npos) << p.err();
}

// A service manager stopping the board while it reads a large configuration (imported pictures
// make a hundred megabytes, seconds of parsing): the read is not waited for, the board ends by
// the signal at once and the configuration folder is as it was.
TEST(StartupProcess, SigtermDuringTheReadOfALargeConfigurationEndsTheBoardAtOnce) {
  TempFolder dir;
  // Under the sanitizers this one takes longer to read than the bound below, many times over.
  const std::string text = "onboarding_completed = true\nfullscreen = false\nticker_text = \"" +
                           std::string(24u << 20, 'x') + "\"\n";
  write_file(dir.path() / "config.toml", text);
  const auto written = fs::last_write_time(dir.path() / "config.toml");
  Process p(KAVLON_EXE, dir.path(), windowless_env(dir), dir.path());
  ASSERT_TRUE(p.wait_for_output(" INFO using config: ", seconds(30))) << p.out() << p.err();
  const auto sent = steady_clock::now();
  ::kill(p.pid(), SIGTERM);
  const auto status = p.wait(seconds(120));
  const auto took = duration_cast<milliseconds>(steady_clock::now() - sent);
  RecordProperty("stop_ms", static_cast<int>(took.count()));
  EXPECT_EQ(status, 128 + SIGTERM) << p.out() << p.err();
  // Generous for a loaded machine: a board that waits for the read takes many seconds.
  EXPECT_LT(took, milliseconds(3000));
  EXPECT_NE(p.out().find(" INFO received SIGTERM; closing\n"), std::string::npos) << p.out();
  EXPECT_EQ(p.err(), "");
  // No last-good copy begun, no temporary file: the configuration alone, unchanged.
  std::vector<std::string> config_files;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("config") || name.starts_with(".")) config_files.push_back(name);
  }
  EXPECT_EQ(config_files, std::vector<std::string>{"config.toml"});
  EXPECT_EQ(fs::file_size(dir.path() / "config.toml"), text.size());
  EXPECT_EQ(fs::last_write_time(dir.path() / "config.toml"), written);
}

std::string board_config(const std::string& ticker) {
  return "onboarding_completed = true\nwindow_title = \"Kavlon Test Board\"\nfullscreen = false\n"
         "timezone = \"America/New_York\"\nticker_text = \"" +
         ticker + "\"\n[location]\nname = \"Crown Heights\"\nlatitude = 40.669\nlongitude = -73.9428\n";
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The environment of a board on `dir`/board/config.toml (written with `ticker`), logging at
// debug level.
std::map<std::string, std::string> board_env(const TempFolder& dir, const std::string& ticker) {
  const fs::path config = dir.path() / "board/config.toml";
  write_file(config, board_config(ticker));
  auto env = base_env(dir.path() / "home");
  env["KAVLON_CONFIG"] = config.string();
  env["KAVLON_LOG"] = "debug";
  return env;
}

TEST(BoardProcess, RunsFollowsEditsTurnsDaysOpensTheOwnerCenterAndClosesCleanly) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
  X11Client x;
  ASSERT_TRUE(x.ok());
  TempFolder dir;
  const fs::path config = dir.path() / "board/config.toml";
  Process p(KAVLON_EXE, dir.path(), board_env(dir, "first"), dir.path());
  // Generous: a sanitizer build on a loaded machine builds its font atlas slowly.
  ASSERT_TRUE(p.wait_for_output("effective date changed", seconds(90))) << p.out() << p.err();
  const auto window = x.find_window("Kavlon Test Board", seconds(10));
  ASSERT_TRUE(window) << p.out();
  // The title is the configured one; the class is the program's own name.
  EXPECT_EQ(x.window_class(*window), (std::pair<std::string, std::string>{"kavlon", "kavlon"}));
  // The board is painted: panels, headings and text give many colours, a blank window one.
  std::size_t colours = 0;
  for (auto until = steady_clock::now() + seconds(20); colours <= 8 && steady_clock::now() < until;) {
    std::this_thread::sleep_for(milliseconds(200));
    colours = x.distinct_colours(*window);
  }
  EXPECT_GT(colours, 8u);

  // Page Up: one day ahead, and the board's date follows.
  const auto dates_before = count(p.out(), "effective date changed");
  x.press_key(*window, XK_Page_Up);
  ASSERT_TRUE(p.wait_for_output("test day offset changed days=1", seconds(5))) << p.out();
  const auto deadline = steady_clock::now() + seconds(5);
  while (count(p.out(), "effective date changed") == dates_before && steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  EXPECT_GT(count(p.out(), "effective date changed"), dates_before) << p.out();

  // An edit of the file is followed within about a second.
  std::this_thread::sleep_for(milliseconds(1100));  // a new modification time, whatever the file system's grain
  const auto edited_at = steady_clock::now();
  write_file(config, board_config("second"));
  ASSERT_TRUE(p.wait_for_output("config reloaded", seconds(5))) << p.out();
  // The file is looked at every second; the rest is the rebuild, which a sanitizer build on a
  // busy machine makes slow, so only a board that stopped following edits fails here.
  EXPECT_LT(steady_clock::now() - edited_at, milliseconds(4000));
  const auto reloads = count(p.out(), "config reloaded");

  // A broken edit: one complaint, and the board runs on.
  std::this_thread::sleep_for(milliseconds(1100));
  const auto before = p.out();
  write_file(config, "ticker_text = [\n");
  // The last-good copy stands in, so the board reloads that; then nothing more may happen.
  const auto broken_deadline = steady_clock::now() + seconds(10);
  while (count(p.out(), "config reloaded") == reloads && steady_clock::now() < broken_deadline) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  std::this_thread::sleep_for(seconds(2));
  const auto after = p.out().substr(before.size());
  EXPECT_EQ(count(after, " WARN ") + count(after, " ERROR "), 1u) << after;
  EXPECT_FALSE(p.wait(milliseconds(0))) << "the board stopped";

  // F1 opens the Owner Center over the running board, and F1 closes it again.
  x.press_key(*window, XK_F1);
  EXPECT_TRUE(p.wait_for_output("owner center opened", seconds(5))) << p.out();
  x.press_key(*window, XK_F1);
  EXPECT_TRUE(p.wait_for_output("owner center closed", seconds(5))) << p.out();

  x.request_close(*window);
  EXPECT_EQ(p.wait(seconds(10)), 0) << p.out() << p.err();
}

// A service manager stopping the board: the frame loop ends as on a close, every background job
// is stopped and waited for, and only then does the process end, by the signal it was sent.
TEST(BoardProcess, SigtermEndsTheBoardAfterItsJobs) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
  TempFolder dir;
  Process p(KAVLON_EXE, dir.path(), board_env(dir, "first"), dir.path());
  ASSERT_TRUE(p.wait_for_output("effective date changed", seconds(90))) << p.out() << p.err();
  ::kill(p.pid(), SIGTERM);
  EXPECT_EQ(p.wait(seconds(30)), 128 + SIGTERM) << p.out() << p.err();
  const std::string out = p.out();
  const auto received = out.find(" INFO received SIGTERM; closing\n");
  const auto ended = out.find(" DEBUG background jobs ended\n");
  EXPECT_NE(received, std::string::npos) << out;
  EXPECT_NE(ended, std::string::npos) << out;
  EXPECT_LT(received, ended) << out;
}

}  // namespace
}  // namespace kavlon::test
