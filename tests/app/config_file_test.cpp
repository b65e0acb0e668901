// The configuration file's jobs: a look (a stat on the caller's thread) that loads only a changed
// file, a save that records the time it wrote, and never two jobs at once.

#include "app/config_file.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/temp_folder.h"

namespace kavlon::app {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

// Polls until the running job's outcome arrives (a look at an unchanged file has none).
std::optional<ConfigFile::Outcome> outcome_of(ConfigFile& file) {
  for (int i = 0; i < 5000 && !file.idle(); ++i) {
    if (auto got = file.poll()) return got;
    std::this_thread::sleep_for(milliseconds(1));
  }
  return std::nullopt;
}

void touch_later(const fs::path& path, seconds by) { fs::last_write_time(path, fs::last_write_time(path) + by); }

// A configuration file in a scratch folder and the jobs that read and write it.
struct ScratchFile {
  test::TempFolder dir;
  const fs::path path = dir / "config.toml";
  JobOwner jobs;
  const steady_clock::time_point t0 = steady_clock::now();
  ScratchFile() { test::write_file(path, "ticker_text = \"one\"\n"); }
};

TEST(ConfigFile, ALookLoadsOnlyAChangedFileAndRecordsItsTime) {
  ScratchFile f;
  const fs::path& path = f.path;
  const auto t0 = f.t0;
  ConfigFile file(path, read_mtime(path), f.jobs, t0);

  file.maybe_check(t0 + milliseconds(500));  // too early
  EXPECT_TRUE(file.idle());
  // The file did not change: the look starts no thread at all.
  file.maybe_check(t0 + milliseconds(800));
  EXPECT_TRUE(file.idle());
  EXPECT_EQ(f.jobs.threads(), 0u);

  // Another program rewrites the file: the next look after the interval loads it.
  const auto edit_and_look = [&](const std::string& text, seconds later, milliseconds at) {
    test::write_file(path, text);
    touch_later(path, later);
    file.maybe_check(t0 + at);
    return outcome_of(file);
  };

  // A broken edit: its error, once; the time is recorded so it is not loaded again.
  auto broken = edit_and_look("ticker_text = [\n", seconds(5), milliseconds(1600));
  ASSERT_TRUE(broken);
  EXPECT_FALSE(std::get<ConfigReloaded>(*broken).loaded.ok());
  EXPECT_EQ(file.mtime(), read_mtime(path));
  file.maybe_check(t0 + milliseconds(2400));
  EXPECT_TRUE(file.idle());

  auto good = edit_and_look("ticker_text = \"two\"\n", seconds(10), milliseconds(3200));
  ASSERT_TRUE(good);
  const auto& loaded = std::get<ConfigReloaded>(*good);
  ASSERT_TRUE(loaded.loaded.ok()) << loaded.loaded.error();
  EXPECT_EQ(loaded.loaded->ticker_text, "two");
}

TEST(ConfigFile, ASaveRecordsTheTimeItWroteSoTheNextLookFindsNothing) {
  test::TempFolder dir;
  const fs::path path = dir / "config.toml";
  JobOwner jobs;
  const auto t0 = steady_clock::now();
  ConfigFile file(path, std::nullopt, jobs, t0);
  EXPECT_FALSE(file.mtime());

  config::AppConfig c;
  c.ticker_text = "saved";
  file.start_save(c);
  auto saved = outcome_of(file);
  ASSERT_TRUE(saved);
  auto& outcome = std::get<ConfigSaved>(*saved);
  ASSERT_TRUE(outcome.saved.ok()) << outcome.saved.error();
  EXPECT_EQ(outcome.config, c);  // handed back whole, to be taken on
  EXPECT_TRUE(file.mtime());
  EXPECT_EQ(file.mtime(), read_mtime(path));
  file.maybe_check(t0 + seconds(1));
  EXPECT_TRUE(file.idle());

  // A save that cannot be written hands the configuration back with the reason.
  test::write_file(dir / "not-a-folder", "x");
  ConfigFile blocked(dir / "not-a-folder/config.toml", std::nullopt, jobs, t0);
  blocked.start_save(c);
  auto refused = outcome_of(blocked);
  ASSERT_TRUE(refused);
  EXPECT_FALSE(std::get<ConfigSaved>(*refused).saved.ok());
  EXPECT_FALSE(blocked.mtime());
}

TEST(ConfigFile, NoSecondLoadStartsWhileOneIsUnheard) {
  ScratchFile f;
  const auto t0 = f.t0;
  ConfigFile file(f.path, std::nullopt, f.jobs, t0);
  for (int i = 1; i <= 10; ++i) file.maybe_check(t0 + seconds(i));
  EXPECT_EQ(f.jobs.threads(), 1u);
  ASSERT_TRUE(outcome_of(file));
  for (int i = 0; i < 5000 && f.jobs.running() > 0; ++i) std::this_thread::sleep_for(milliseconds(1));
  f.jobs.reap();
  file.maybe_check(t0 + seconds(20));
  EXPECT_TRUE(file.idle());
  EXPECT_EQ(f.jobs.threads(), 0u);
}

}  // namespace
}  // namespace kavlon::app
