// The configuration file's jobs: a look that loads only a changed file, a save that records the
// time it wrote, and never two jobs at once.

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

TEST(ConfigFile, ALookLoadsOnlyAChangedFileAndRecordsItsTime) {
  test::TempFolder dir;
  const fs::path path = dir / "config.toml";
  test::write_file(path, "ticker_text = \"one\"\n");
  JobOwner jobs;
  const auto t0 = steady_clock::now();
  ConfigFile file(path, read_mtime(path), jobs, t0);

  file.maybe_check(t0 + milliseconds(500));  // too early
  EXPECT_TRUE(file.idle());
  file.maybe_check(t0 + milliseconds(800));
  EXPECT_FALSE(file.idle());
  EXPECT_FALSE(outcome_of(file)) << "the file did not change";
  EXPECT_TRUE(file.idle());

  // A broken edit: its error, once; the time is recorded so it is not loaded again.
  test::write_file(path, "ticker_text = [\n");
  touch_later(path, seconds(5));
  file.maybe_check(t0 + milliseconds(1600));
  auto broken = outcome_of(file);
  ASSERT_TRUE(broken);
  const auto& failed = std::get<ConfigReloaded>(*broken);
  EXPECT_FALSE(failed.loaded.ok());
  EXPECT_EQ(file.mtime(), read_mtime(path));
  file.maybe_check(t0 + milliseconds(2400));
  EXPECT_FALSE(outcome_of(file));

  test::write_file(path, "ticker_text = \"two\"\n");
  touch_later(path, seconds(10));
  file.maybe_check(t0 + milliseconds(3200));
  auto good = outcome_of(file);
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
  EXPECT_FALSE(outcome_of(file));

  // A save that cannot be written hands the configuration back with the reason.
  test::write_file(dir / "not-a-folder", "x");
  ConfigFile blocked(dir / "not-a-folder/config.toml", std::nullopt, jobs, t0);
  blocked.start_save(c);
  auto refused = outcome_of(blocked);
  ASSERT_TRUE(refused);
  EXPECT_FALSE(std::get<ConfigSaved>(*refused).saved.ok());
  EXPECT_FALSE(blocked.mtime());
}

TEST(ConfigFile, NoSecondLookStartsWhileOneIsUnheard) {
  test::TempFolder dir;
  const fs::path path = dir / "config.toml";
  test::write_file(path, "ticker_text = \"one\"\n");
  JobOwner jobs;
  const auto t0 = steady_clock::now();
  ConfigFile file(path, std::nullopt, jobs, t0);
  for (int i = 1; i <= 10; ++i) file.maybe_check(t0 + seconds(i));
  EXPECT_EQ(jobs.threads(), 1u);
  ASSERT_TRUE(outcome_of(file));
  file.maybe_check(t0 + seconds(20));
  EXPECT_FALSE(file.idle());
}

}  // namespace
}  // namespace kavlon::app
