// Hot reload of a configuration file nested deep enough to overflow the TOML parser's stack.

#include <gtest/gtest.h>

#include <thread>

#include "app/kavlon_app.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace kavlon::app {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

FrameInput frame_at(steady_clock::time_point steady) {
  FrameInput in;
  in.now_utc = data::UtcInstant{sys_days(year{2026} / 12 / 17) + hours(17)};
  in.now_steady = steady;
  return in;
}

// Frames at `steady` until the configuration file's job is done: the load runs on a worker and
// is taken on in the frame its outcome arrives.
void frames_until_settled(KavlonApp& app, steady_clock::time_point steady) {
  app.update(frame_at(steady));
  for (int i = 0; i < 5000 && app.config_file_busy(); ++i) {
    std::this_thread::sleep_for(milliseconds(1));
    app.update(frame_at(steady));
  }
  ASSERT_FALSE(app.config_file_busy());
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(ConfigHotReload, ADeepKeyFallsBackAndNeverStopsTheBoard) {
  test::TempFolder dir;
  const fs::path path = dir / "config.toml";
  // Onboarding done: the guided setup would hold the hot reload off.
  test::write_file(path, "onboarding_completed = true\nticker_text = \"good\"\n");
  auto first = config::AppConfig::load_or_default(path);  // keeps the last-good copy
  ASSERT_TRUE(first.ok()) << first.error();
  int rebuilds = 0;
  AppHooks hooks;
  hooks.make_provider = [&rebuilds](const config::AppConfig&, const fs::path&) {
    ++rebuilds;
    return std::unique_ptr<data::DataProvider>();
  };
  KavlonApp app(*first, path, hooks);
  const auto t0 = steady_clock::now();

  std::string deep = "ticker_text = \"deep\"\nx";
  for (int i = 0; i < 30000; ++i) deep += ".a";
  deep += " = 1\n";
  const auto edit = [&](int seconds_later) {
    test::write_file(path, deep);
    fs::last_write_time(path, fs::last_write_time(path) + seconds(seconds_later));
  };

  // Beside the last-good copy: that copy is applied, with one error naming the place.
  edit(5);
  test::LogCapture with_copy;
  frames_until_settled(app, t0 + seconds(1));
  const std::string log1 = with_copy.text();
  EXPECT_EQ(app.config().ticker_text, "good");
  EXPECT_EQ(rebuilds, 2);
  EXPECT_EQ(count(log1, " ERROR "), 1u) << log1;
  EXPECT_NE(log1.find("line 2, column 201: keys, tables and arrays nest more than 100 levels deep"),
            std::string::npos)
      << log1;

  // Without it: one warning, and the running configuration stays.
  fs::remove(dir / "config.toml.last-good");
  edit(10);
  test::LogCapture without_copy;
  frames_until_settled(app, t0 + seconds(2));
  frames_until_settled(app, t0 + seconds(3));
  const std::string log2 = without_copy.text();
  EXPECT_EQ(app.config().ticker_text, "good");
  EXPECT_EQ(rebuilds, 2);
  // The whole reason on the warning's one line: the place, then the excerpt of the file.
  EXPECT_EQ(count(log2, "WARN config hot-reload failed: line 2, column 201: keys, tables and arrays nest more than "
                        "100 levels deep; 2 | x.a.a.a"),
            1u)
      << log2;
}

}  // namespace
}  // namespace kavlon::app
