#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <sstream>

#include "process.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"
#include "support/x11_client.h"

namespace kavlon::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// An image server that accepts every request and never answers it, until it is destroyed.
class StalledImageServer {
 public:
  StalledImageServer() {
    // Every held request keeps a server thread; the boards of one test hold a few dozen.
    server_.routes().new_task_queue = [] { return new httplib::ThreadPool(64); };
    server_.routes().Get(".*", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      server_.hold(minutes(10));
      res.status = 503;
    });
    server_.start();
  }
  std::string url(const std::string& path) const { return server_.url(path); }
  int requests() const { return requests_; }

 private:
  std::atomic<int> requests_{0};
  LoopbackServer server_;  // last: stopped before what its handler counts on
};

// `pictures` tells one set of picture addresses from another.
std::string board_config(const std::string& ticker, const StalledImageServer* images, const std::string& pictures = "") {
  std::string text =
      "onboarding_completed = true\nwindow_title = \"Kavlon Image Board\"\nfullscreen = false\n"
      "timezone = \"America/New_York\"\nticker_text = \"" +
      ticker + "\"\n[location]\nname = \"Crown Heights\"\nlatitude = 40.669\nlongitude = -73.9428\n";
  if (!images) return text;
  text += "[branding]\nbackground_image = \"" + images->url("/background" + pictures + ".png") +
          "\"\nlogo_image = \"" + images->url("/logo" + pictures + ".png") + "\"\n[payments]\nenabled = true\n";
  for (const char* method : {"zelle", "cash_app", "venmo", "paypal", "custom"}) {
    text += std::string("[payments.") + method + "]\nenabled = true\nqr_image = \"" +
            images->url(std::string("/") + method + pictures + ".png") + "\"\n";
  }
  return text;
}

// Seconds of the day of each log line holding `message`, in order.
std::vector<double> times_of(const std::string& log, const std::string& message) {
  std::vector<double> out;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 27 || line.find(message) == std::string::npos) continue;
    out.push_back(std::stoi(line.substr(11, 2)) * 3600.0 + std::stoi(line.substr(14, 2)) * 60.0 + std::stod(line.substr(17, 9)));
  }
  return out;
}

double largest_gap(const std::vector<double>& t, std::size_t from) {
  double gap = 0;
  for (std::size_t i = from + 1; i < t.size(); ++i) gap = std::max(gap, t[i] - t[i - 1]);
  return gap;
}

std::map<std::string, std::string> board_env(const fs::path& dir, const fs::path& config) {
  std::map<std::string, std::string> env = base_env(dir / "home");
  env["KAVLON_CONFIG"] = config.string();
  // "frame" at the start of every frame, "first frame drawn", "config reloaded".
  env["KAVLON_LOG"] = "kavlon::app=trace,info";
  return env;
}

// How long a board takes from its start to its first frame.
milliseconds time_to_first_frame(const StalledImageServer* images) {
  TempFolder dir;
  const fs::path config = dir.path() / "config.toml";
  write_file(config, board_config("first", images));
  Process p(KAVLON_EXE, dir.path(), board_env(dir.path(), config), dir.path());
  const auto started = steady_clock::now();
  EXPECT_TRUE(p.wait_for_output("first frame drawn", seconds(120))) << p.out() << p.err();
  return duration_cast<milliseconds>(steady_clock::now() - started);
}

// Every picture of the board on a server that never answers: the board starts as quickly as
// with no pictures at all, and its frames keep their pace while the downloads hang, through a
// rebuild that starts them all again, until the window is closed.
TEST(BoardProcess, StalledImageServersNeverHoldUpTheFrames) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
  StalledImageServer images;
  const milliseconds without = time_to_first_frame(nullptr);
  const milliseconds with = time_to_first_frame(&images);
  // A download on the frame loop would add its 30-second time-out.
  EXPECT_LT(with, without + seconds(8)) << "first frame after " << with.count() << " ms, " << without.count()
                                        << " ms without pictures";

  X11Client x;
  ASSERT_TRUE(x.ok());
  TempFolder dir;
  const fs::path config = dir.path() / "config.toml";
  write_file(config, board_config("first", &images));
  const int asked_before = images.requests();
  Process p(KAVLON_EXE, dir.path(), board_env(dir.path(), config), dir.path());
  ASSERT_TRUE(p.wait_for_output("first frame drawn", seconds(120))) << p.out() << p.err();
  const auto window = x.find_window("Kavlon Image Board", seconds(10));
  ASSERT_TRUE(window) << p.out();
  for (auto until = steady_clock::now() + seconds(20); images.requests() < asked_before + 7 && steady_clock::now() < until;) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  EXPECT_EQ(images.requests(), asked_before + 7);
  const std::size_t first = times_of(p.out(), " frame ").size();
  std::this_thread::sleep_for(seconds(4));

  // A rebuild for another edit while all seven still hang leaves their downloads be; one with
  // other pictures asks for those (the hanging ones are stopped).
  write_file(config, board_config("second", &images));
  ASSERT_TRUE(p.wait_for_output("config reloaded", seconds(10))) << p.out();
  std::this_thread::sleep_for(seconds(1));
  EXPECT_EQ(images.requests(), asked_before + 7);
  write_file(config, board_config("third", &images, "-2"));
  for (auto until = steady_clock::now() + seconds(20); images.requests() < asked_before + 14 && steady_clock::now() < until;) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  EXPECT_EQ(images.requests(), asked_before + 14);
  std::this_thread::sleep_for(seconds(3));

  const auto frames = times_of(p.out(), " frame ");
  ASSERT_GT(frames.size(), first + 20) << p.out();
  const double seconds_watched = frames.back() - frames[first];
  // The frames come every 50 ms when nothing holds them; a sanitizer build on a busy machine
  // is slower, but no frame waits for a download.
  EXPECT_LT(largest_gap(frames, first), 2.0);
  EXPECT_GT(double(frames.size() - first) / seconds_watched, 4.0);

  x.request_close(*window);
  EXPECT_EQ(p.wait(seconds(10)), 0) << p.out() << p.err();
}

}  // namespace
}  // namespace kavlon::test
