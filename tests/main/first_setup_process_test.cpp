// The whole program from an empty folder on a computer set to UTC, set up through its window as
// a new owner would: the guided setup does not finish with the default place (New York) while
// the zone is the computer's UTC, does once New York's zone is typed in, and the board's sunrise
// is then New York's. The window is read from its pixels: the setup's buttons and the problem's
// frame have colours of their own.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <regex>

#include "config/app_config.h"
#include "process.h"
#include "support/temp_folder.h"
#include "support/x11_client.h"

namespace kavlon::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// The Owner Center's colours, exactly as painted.
constexpr unsigned kGold = 0xD2A33A;     // primary buttons: BEGIN SETUP, NEXT, FINISH & START DISPLAY
constexpr unsigned kBark = 0x3D3229;     // secondary buttons: BACK, SET UP LATER
constexpr unsigned kWarning = 0xFFAE9A;  // the frame of a field that holds a problem

struct Box {
  int x0, y0, x1, y1;
  int cx() const { return (x0 + x1) / 2; }
  int cy() const { return (y0 + y1) / 2; }
};

class Screen {
 public:
  Screen(X11Client& x, Window w) : x_(&x), w_(w) {}

  void take() { rgb_ = x_->capture_rgb(w_, width_, height_); }
  int height() const { return height_; }

  // Solid boxes of `colour` at least `least_width` wide (up to `most_width`) and 20 tall.
  std::vector<Box> boxes(unsigned colour, int least_width, int most_width) const {
    std::vector<Box> out;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_;) {
        if (!is(x, y, colour)) {
          ++x;
          continue;
        }
        int end = x;
        while (end < width_ && is(end, y, colour)) ++end;
        const int length = end - x;
        if (length >= least_width && length <= most_width && (y == 0 || !is(x, y - 1, colour) || !is(end - 1, y - 1, colour))) {
          int bottom = y;
          while (bottom + 1 < height_ && is(x, bottom + 1, colour) && is(end - 1, bottom + 1, colour)) ++bottom;
          if (bottom - y >= 19) out.push_back({x, y, end - 1, bottom});
        }
        x = end;
      }
    }
    return out;
  }

  // The first horizontal line of `colour` at least `least_width` long, top to bottom.
  std::optional<Box> line(unsigned colour, int least_width) const {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_;) {
        int end = x;
        while (end < width_ && is(end, y, colour)) ++end;
        if (end - x >= least_width) return Box{x, y, end - 1, y};
        x = end + 1;
      }
    }
    return std::nullopt;
  }

 private:
  bool is(int x, int y, unsigned colour) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 3;
    return rgb_[i] == ((colour >> 16) & 0xFF) && rgb_[i + 1] == ((colour >> 8) & 0xFF) && rgb_[i + 2] == (colour & 0xFF);
  }
  X11Client* x_;
  Window w_;
  std::vector<unsigned char> rgb_;
  int width_ = 0, height_ = 0;
};

class SetupWindow {
 public:
  SetupWindow(X11Client& x, Window w) : x_(&x), w_(w), screen_(x, w) {}

  // The setup's gold button on its navigation bar, once it stays put (a new step settles its
  // layout over a few frames); none when there is none (FINISH & START DISPLAY held back). The
  // bar is the line of the lowest secondary button (SET UP LATER is on it at every step): a gold
  // button in the step ("Use America/New_York") is not the bar's.
  std::optional<Box> primary() {
    return settled([&]() -> std::optional<Box> {
      std::optional<Box> bar;
      for (const Box& b : screen_.boxes(kBark, 80, 420)) {
        if (!bar || b.y0 > bar->y0) bar = b;
      }
      if (!bar) return std::nullopt;
      for (const Box& b : screen_.boxes(kGold, 120, 420)) {
        if (b.cy() >= bar->y0 && b.cy() <= bar->y1) return b;
      }
      return std::nullopt;
    });
  }
  // BACK: the leftmost secondary button of the navigation bar.
  std::optional<Box> back() {
    return settled([&]() -> std::optional<Box> {
      std::optional<Box> found;
      for (const Box& b : screen_.boxes(kBark, 80, 420)) {
        if (b.y0 > screen_.height() / 2 && (!found || b.x0 < found->x0)) found = b;
      }
      return found;
    });
  }
  void click(const Box& b) { x_->click(w_, b.cx(), b.cy()); }
  bool click_primary() {
    const auto b = primary();
    if (b) click(*b);
    return b.has_value();
  }
  bool click_back() {
    const auto b = back();
    if (b) click(*b);
    return b.has_value();
  }
  // The field framed as holding a problem, scrolled into view within the step.
  std::optional<Box> problem_field() {
    for (int turn = 0; turn < 12; ++turn) {
      rest();
      if (auto top = screen_.line(kWarning, 200)) return top;
      x_->scroll(w_, 960, 500, 2);
    }
    return std::nullopt;
  }
  void type(const std::string& text) { x_->type(text); }

 private:
  // What `find` finds in two pictures in a row.
  template <typename Find>
  std::optional<Box> settled(Find find) {
    rest();
    std::optional<Box> last = find();
    for (int turn = 0; turn < 10; ++turn) {
      rest();
      const std::optional<Box> now = find();
      if (same(now, last)) return now;
      last = now;
    }
    return last;
  }
  static bool same(const std::optional<Box>& a, const std::optional<Box>& b) {
    if (!a || !b) return !a && !b;
    return a->x0 == b->x0 && a->y0 == b->y0 && a->x1 == b->x1 && a->y1 == b->y1;
  }
  // The pointer off every control (nothing hovered), a few frames, then a picture.
  void rest() {
    x_->move_pointer(w_, 2, 2);
    std::this_thread::sleep_for(milliseconds(400));
    screen_.take();
  }
  X11Client* x_;
  Window w_;
  Screen screen_;
};

// An X server of the test's own: its pointer and keyboard focus move as the test drives them, so
// no other window test sharing the suite's display sees them move.
class PrivateXServer {
 public:
  PrivateXServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], 3);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", nullptr};
      ::execv("/usr/bin/Xvfb", const_cast<char* const*>(argv));
      ::_exit(127);
    }
    ::close(fds[1]);
    // Xvfb writes its display number once it takes connections.
    pollfd in{fds[0], POLLIN, 0};
    std::string number;
    char c = 0;
    while (::poll(&in, 1, 15000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~PrivateXServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;
  // ":7", or empty when the server did not start.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// The sunrise the board's last display data showed ("7:16"), from its debug line.
std::optional<std::string> last_sunrise(const std::string& log) {
  static const std::regex line(R"(effective date changed .*sunrise=(\d{1,2}:\d\d))");
  std::optional<std::string> last;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
    last = (*it)[1].str();
  }
  return last;
}

TEST(FirstSetupProcess, OnAUtcComputerTheSetupWaitsForAFittingZoneAndThenTheSunriseIsNewYorks) {
  if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "needs Xvfb";
  PrivateXServer server;
  ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
  X11Client x(server.name().c_str());
  ASSERT_TRUE(x.ok());
  if (!x.can_fake_input()) GTEST_SKIP() << "needs the X server's test extension (libXtst)";
  TempFolder dir;
  // No file anywhere: the board starts on its defaults and saves beside where it runs.
  const fs::path config = dir.path() / "config.toml";
  auto env = base_env(dir.path() / "home");
  env["KAVLON_LOG"] = "debug";
  env["TZ"] = "UTC";
  env["DISPLAY"] = server.name();
  env.erase("XAUTHORITY");
  Process p(KAVLON_EXE, dir.path(), env, dir.path());
  // The misfit is logged at start-up, and the board keeps running on it.
  ASSERT_TRUE(p.wait_for_output(
      "configuration warning: This computer's time zone UTC does not fit the location 40.7128, -74.006: times would "
      "be wrong. Choose the place's time zone, such as America/New_York.",
      seconds(90)))
      << p.out() << p.err();
  const auto window = x.find_window("Kavlon", seconds(10));
  ASSERT_TRUE(window) << p.out();
  SetupWindow setup(x, *window);

  std::optional<Box> begin;
  for (auto until = steady_clock::now() + seconds(30); !begin && steady_clock::now() < until;) begin = setup.primary();
  ASSERT_TRUE(begin) << "no BEGIN SETUP button";
  setup.click(*begin);
  ASSERT_TRUE(setup.problem_field()) << "the Location step shows the zone's problem at its field";
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(setup.click_primary()) << "NEXT " << i;

  // The review: FINISH & START DISPLAY is held back, and nothing is written.
  EXPECT_FALSE(setup.primary()) << "FINISH & START DISPLAY is enabled with a zone that does not fit";
  EXPECT_FALSE(fs::exists(config));

  // Back to the location, New York's zone typed into the field.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(setup.click_back()) << "BACK " << i;
  const auto field = setup.problem_field();
  ASSERT_TRUE(field);
  x.click(*window, field->x0 + 40, field->y0 + 18);
  setup.type("America/New_York");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(setup.click_primary()) << "NEXT " << i;
  ASSERT_TRUE(setup.click_primary()) << "FINISH & START DISPLAY";

  for (auto until = steady_clock::now() + seconds(20); !fs::exists(config) && steady_clock::now() < until;) {
    std::this_thread::sleep_for(milliseconds(100));
  }
  auto saved = config::AppConfig::load_or_default(config);
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_TRUE(saved->onboarding_completed);
  EXPECT_EQ(saved->timezone, "America/New_York");

  // The board's sunrise is New York's: between 5 and 8 in the morning in every season, where
  // the computer's UTC would put it between 9 and 13.
  std::optional<std::string> sunrise;
  for (auto until = steady_clock::now() + seconds(20); steady_clock::now() < until;) {
    sunrise = last_sunrise(p.out());
    if (sunrise && (sunrise->starts_with("5:") || sunrise->starts_with("6:") || sunrise->starts_with("7:"))) break;
    std::this_thread::sleep_for(milliseconds(200));
  }
  ASSERT_TRUE(sunrise) << p.out();
  EXPECT_TRUE(sunrise->starts_with("5:") || sunrise->starts_with("6:") || sunrise->starts_with("7:")) << *sunrise;

  x.request_close(*window);
  EXPECT_EQ(p.wait(seconds(10)), 0) << p.out() << p.err();
}

}  // namespace
}  // namespace kavlon::test
