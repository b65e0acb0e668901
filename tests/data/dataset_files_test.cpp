/*
 * Exercises the two halves of daily file loading: resolve_dataset_file picks a path for a dated
 * file, and DailyFileCache decides when to look at that path again and keeps the parsed result.
 * Resolution runs in a temporary working folder with the resource variables cleared, since both
 * take part in the search. The cache tests pass their own time to maybe_reload, so the 5 s
 * interval is stepped through without waiting, while file modification times are set explicitly to
 * make changes visible. Warnings are checked by capturing standard output.
 */
#include "data/dataset_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

#include "base/log.h"
#include "data/hayomyom_dataset.h"
#include "data/override_files.h"
#include "support/temp_folder.h"

namespace kavlon::data {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using test::write_file;

// Moves on by one character after a match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
std::size_t count_of(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

// Runs the body with the working directory changed and the two resource variables unset.
class ResolveTest : public testing::Test {
 protected:
  void SetUp() override {
    cwd_.emplace(tmp_.path());
    unsetenv("KAVLON_RESOURCE_DIR");
    unsetenv("KAVLON_CONFIG_DIR");
  }
  void TearDown() override {
    // Ends the change of working folder first, while the temporary folder still exists.
    cwd_.reset();
    unsetenv("KAVLON_RESOURCE_DIR");
    unsetenv("KAVLON_CONFIG_DIR");
  }
  test::TempFolder tmp_;
  // Optional so that the change can start in SetUp and end in TearDown. Declared after tmp_, it
  // would also be destroyed before it.
  std::optional<test::ScopedWorkingFolder> cwd_;
};

TEST_F(ResolveTest, BlankFolderIsNone) {
  // The no-break space counts as blank along with the space and tab, so no path is produced, not
  // even a fallback.
  EXPECT_EQ(resolve_dataset_file(tmp_.path(), " \t\u00A0", "2026-02-12.toml", "overrides"), std::nullopt);
}

TEST_F(ResolveTest, AbsoluteFolderIsTheOnlyCandidate) {
  const fs::path abs = tmp_.path() / "abs";
  write_file(tmp_.path() / "conf" / "abs" / "f.toml", "");  // must not be found through config_dir
  // The folder is trimmed before it is tested for being absolute. No file exists at the expected
  // path, so an absolute folder is returned without proof that the file is there.
  EXPECT_EQ(resolve_dataset_file(tmp_.path() / "conf", " " + abs.string() + " ", "f.toml", "overrides"),
            abs / "f.toml");
}

// Adds candidates from the lowest priority upwards, so each new file must take over from the one
// before: resource folder, then config folder, then working directory.
TEST_F(ResolveTest, SearchOrderAndFallback) {
  const fs::path conf = tmp_.path() / "conf";
  const fs::path res = tmp_.path() / "res";
  write_file(res / "content/days/f.toml", "");
  // Blanks around the variable's value are trimmed before it is used as a folder.
  setenv("KAVLON_RESOURCE_DIR", ("  " + res.string() + " ").c_str(), 1);
  EXPECT_EQ(resolve_dataset_file(conf, "content/days", "f.toml", "overrides"), res / "content/days" / "f.toml");

  write_file(conf / "content/days/f.toml", "");
  EXPECT_EQ(resolve_dataset_file(conf, "content/days", "f.toml", "overrides"), conf / "content/days" / "f.toml");

  // The working directory (as the bare relative folder) comes first of all.
  fs::create_directories(tmp_.path() / "content/days/f.toml");  // a folder entry counts as found
  EXPECT_EQ(resolve_dataset_file(conf, "content/days", "f.toml", "overrides"), fs::path("content/days/f.toml"));

  // Nothing matches here, so the trimmed relative folder joined with the file name comes back as a
  // fallback and callers get a path that may not exist. Paths compare element by element, so the
  // doubled slash makes no difference to the check.
  EXPECT_EQ(resolve_dataset_file(conf, " content//missing/ ", "g.toml", "overrides"),
            fs::path("content//missing/") / "g.toml");
}

TEST_F(ResolveTest, BlankEnvironmentAddsNothingAndDebugLinesNameTheLabel) {
  const fs::path res = tmp_.path() / "res";
  write_file(res / "content/days/f.toml", "");
  setenv("KAVLON_RESOURCE_DIR", "   ", 1);
  // With no config folder given and a blank resource variable, this variable is the only one of
  // the three that can lead to the file.
  setenv("KAVLON_CONFIG_DIR", res.c_str(), 1);
  setenv("KAVLON_LOG", "debug", 1);
  // The log level is taken from the environment at install time, so the variable must be set
  // before this call.
  log::install();
  testing::internal::CaptureStdout();
  auto found = resolve_dataset_file(std::nullopt, "content/days", "f.toml", "overrides");
  auto missing = resolve_dataset_file(std::nullopt, "content/days", "none.toml", "hayom_yom_dataset");
  std::string out = testing::internal::GetCapturedStdout();
  unsetenv("KAVLON_LOG");
  // Installs again with the variable gone, so debug output does not leak into later tests.
  log::install();
  EXPECT_EQ(found, res / "content/days" / "f.toml");
  EXPECT_NE(out.find("resolved overrides path " + (res / "content/days/f.toml").string() +
                     " from configured dir 'content/days'"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("using fallback hayom_yom_dataset path content/days/none.toml (file not found in resolved "
                     "candidates)"),
            std::string::npos)
      << out;
}

TEST_F(ResolveTest, BesideTheExecutable) {
  const fs::path exe_dir = fs::read_symlink("/proc/self/exe").parent_path();
  // The process id keeps test runs going at the same time from sharing or deleting each other's
  // folder.
  const std::string folder = "kavlon-exe-test-" + std::to_string(::getpid());
  write_file(exe_dir / folder / "f.toml", "");
  auto found = resolve_dataset_file(std::nullopt, folder, "f.toml", "overrides");
  // Removed before the check, so nothing stays beside the executable if it fails; the result is a
  // plain path and needs no file any more.
  fs::remove_all(exe_dir / folder);
  EXPECT_EQ(found, exe_dir / folder / "f.toml");
}

// --- Reload timing ------------------------------------------------------------------------

class DailyFileTest : public testing::Test {
 protected:
  const year_month_day day1 = year{2026} / March / 1;
  const year_month_day day2 = year{2026} / March / 2;
  const UtcInstant t0 = sys_days{day1} + hours{12};
  fs::path days() const { return tmp_.path() / "days"; }
  // Knows just two names: a date other than day1 maps to the second file.
  fs::path file(year_month_day d) const { return days() / (d == day1 ? "2026-03-01.toml" : "2026-03-02.toml"); }
  // Writes the file and moves its modification time on, so a rewrite within the same second
  // is still seen as a change.
  void put(year_month_day d, const std::string& text) {
    write_file(file(d), text);
    // The growing counter gives each write its own later time, even when the clock has hardly
    // moved between two writes.
    fs::last_write_time(file(d), fs::file_time_type::clock::now() + seconds(++bump_));
  }
  void check(DailyFileCache<DayOverrides>& cache, UtcInstant now, year_month_day today, bool enabled = true) {
    cache.maybe_reload(now, today, enabled, days().string(), std::nullopt);
  }
  // Null stands for both an empty cache and a file without ticker_text. EXPECT_STREQ accepts null
  // and reports a mismatch. The pointer reaches into the cached record, so read it again after
  // each check.
  const char* ticker(const DailyFileCache<DayOverrides>& cache) {
    return cache.current() && cache.current()->ticker_text ? cache.current()->ticker_text->c_str() : nullptr;
  }
  test::TempFolder tmp_;
  int bump_ = 0;
};

TEST_F(DailyFileTest, ChecksEveryFiveSecondsAndAtOnceOnANewDate) {
  DailyFileCache<DayOverrides> cache(kDayOverridesKind);
  put(day1, "ticker_text = \"one\"");
  check(cache, t0, day1);
  EXPECT_STREQ(ticker(cache), "one");

  put(day1, "ticker_text = \"two\"");
  // One millisecond short of the interval the change stays unseen; at exactly 5 s it is read.
  check(cache, t0 + milliseconds(4999), day1);
  EXPECT_STREQ(ticker(cache), "one");
  check(cache, t0 + seconds(5), day1);
  EXPECT_STREQ(ticker(cache), "two");

  // Moving back in time: nothing is checked until 5 s past the last check again.
  put(day1, "ticker_text = \"three\"");
  // The early call must not move the last check back to t0 + 1 s: that stays at t0 + 5 s, so the
  // next check is due at t0 + 10 s.
  check(cache, t0 + seconds(1), day1);
  EXPECT_STREQ(ticker(cache), "two");
  check(cache, t0 + seconds(10), day1);
  EXPECT_STREQ(ticker(cache), "three");

  // A new date is read at once; a missing file is silent and empties the cache.
  put(day2, "hayom_yom_he = \"x\"");
  // Only 1 s after the last check, so it is the date change alone that triggers the read. This
  // read also restarts the interval, which makes t0 + 16 s the next due time.
  check(cache, t0 + seconds(11), day2);
  ASSERT_TRUE(cache.current());
  EXPECT_EQ(cache.current()->hayom_yom_he, "x");
  fs::remove(file(day2));
  testing::internal::CaptureStdout();
  check(cache, t0 + seconds(16), day2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(cache.current(), nullptr);
  EXPECT_EQ(cache.mtime(), std::nullopt);
}

TEST_F(DailyFileTest, WrongTypeFailsWholeFileWithOneWarningUntilChanged) {
  DailyFileCache<DayOverrides> cache(kDayOverridesKind);
  // ticker_text is valid by itself, but the number in tehillim_he rejects the whole file, so no
  // half-filled record is ever current.
  put(day1, "ticker_text = \"ok\"\ntehillim_he = 5\n");
  testing::internal::CaptureStdout();
  // The calls at 0, 5, 10 and 15 s are all due checks, yet the unchanged file may warn only once.
  for (int i = 0; i < 4; ++i) check(cache, t0 + seconds(5 * i), day1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(cache.current(), nullptr);
  // The modification time is kept after a failed parse, which lets later checks tell that the file
  // has not changed.
  EXPECT_TRUE(cache.mtime().has_value());
  EXPECT_EQ(count_of(out, "failed parsing daily override " + file(day1).string() + ": "), 1u) << out;

  // The rewrite gets a new modification time, which ends the remembered failure.
  put(day1, "ticker_text = \"fixed\"\n");
  check(cache, t0 + seconds(20), day1);
  EXPECT_STREQ(ticker(cache), "fixed");
}

TEST_F(DailyFileTest, StatAndReadFailuresWarnOnceUntilTheyChange) {
  DailyFileCache<HayomYomDataset> cache(kHayomYomDatasetKind);
  // The file's name is taken by a folder: the metadata is fine, the read fails.
  fs::create_directories(days() / "2026-03-01.toml");
  testing::internal::CaptureStdout();
  // Three due checks at 0, 5 and 10 s meet the same read error; the next loop continues at 15, 20
  // and 25 s with a different one.
  for (int i = 0; i < 3; ++i) cache.maybe_reload(t0 + seconds(5 * i), day1, true, days().string(), std::nullopt);
  // The folder is a file: the metadata look-up fails with "Not a directory".
  const fs::path not_dir = tmp_.path() / "plain";
  write_file(not_dir, "x");
  // Same date, but a different folder: the failure changes in kind and path, so it earns a warning
  // of its own.
  for (int i = 3; i < 6; ++i) cache.maybe_reload(t0 + seconds(5 * i), day1, true, not_dir.string(), std::nullopt);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(count_of(out, "failed reading hayom yom dataset " + (days() / "2026-03-01.toml").string() +
                              ": Is a directory"),
            1u)
      << out;
  EXPECT_EQ(count_of(out, "failed stat hayom yom dataset " + (not_dir / "2026-03-01.toml").string() +
                              ": Not a directory"),
            1u)
      << out;
  EXPECT_EQ(cache.current(), nullptr);
  EXPECT_EQ(cache.mtime(), std::nullopt);
}

TEST_F(DailyFileTest, DisabledLooksForNothing) {
  DailyFileCache<DayOverrides> cache(kDayOverridesKind);
  put(day1, "ticker_text = \"one\"");
  check(cache, t0, day1);
  ASSERT_TRUE(cache.current());
  // Disabling drops the record at once, without waiting for the interval, but leaves the date and
  // the time of the last check as they were.
  check(cache, t0 + seconds(1), day1, false);
  EXPECT_EQ(cache.current(), nullptr);
  EXPECT_EQ(cache.date(), day1);
  EXPECT_EQ(cache.checked_at(), t0);
  // Enabled again within 5 s of the last check on the same date: still waits for the interval.
  check(cache, t0 + seconds(2), day1);
  EXPECT_EQ(cache.current(), nullptr);
  // The interval still counts from t0, because neither the disabled call nor the early one after
  // it was a check.
  check(cache, t0 + seconds(5), day1);
  EXPECT_STREQ(ticker(cache), "one");
}

}  // namespace
}  // namespace kavlon::data
