#include "config/storage.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/log.h"
#include "config/app_config.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace kavlon::config {
namespace {
namespace fs = std::filesystem;
using test::TempFolder;
using test::write_file;

unsigned mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

TEST(StoragePaths, SiblingsAreNamedAfterTheConfigurationFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"/etc/kavlon/config.toml", "/etc/kavlon/config.toml.last-good"},
      {"config.toml", "config.toml.last-good"},
      {"/srv/board", "/srv/board.last-good"},
      {"/srv/", "/srv.last-good"},
      {"/", "/config.toml.last-good"},
      {"/srv/caf\xE9.toml", "/srv/config.toml.last-good"},
  };
  for (auto [path, last_good] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(last_good_config_path(path), fs::path(last_good));
  }
}

TEST(ReadWholeFile, TellsMissingFromFailed) {
  TempFolder dir;
  EXPECT_EQ(read_whole_file(dir.path() / "none").status, FileRead::Status::Missing);
  const auto folder = read_whole_file(dir.path());
  EXPECT_EQ(folder.status, FileRead::Status::Failed);
  EXPECT_EQ(folder.error, "Is a directory");
  write_file(dir.path() / "f", std::string("a\0b", 3));
  const auto read = read_whole_file(dir.path() / "f");
  EXPECT_EQ(read.status, FileRead::Status::Ok);
  EXPECT_EQ(read.bytes, std::string("a\0b", 3));
}

// A FIFO in the configuration's place (or any file that is not a regular one) is refused
// unopened: reading it would wait for a writer, holding the load and the board's shutdown, which
// waits for the load, for ever. A file beyond the limit is refused before it is read.
TEST(ReadWholeFile, RefusesAFifoUnopenedAndAnOversizedFile) {
  TempFolder dir;
  const fs::path fifo = dir.path() / "config.toml";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Feeds a reader that opens the FIFO; released below when nothing did.
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    const std::string text = "ticker_text = \"from a pipe\"\n";
    (void)!::write(fd, text.data(), text.size());
    ::close(fd);
  });
  auto loaded = AppConfig::load_or_default(fifo);
  const int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  writer.join();
  if (release >= 0) ::close(release);
  ASSERT_FALSE(loaded.ok()) << loaded->ticker_text;
  EXPECT_EQ(loaded.error(), "not a regular file: " + fifo.string());

  const fs::path big = dir.path() / "big.toml";
  write_file(big, "");
  fs::resize_file(big, kMaxConfigFileBytes + 1);  // sparse: nothing is written
  const FileRead read = read_whole_file(big);
  EXPECT_EQ(read.status, FileRead::Status::Failed);
  EXPECT_EQ(read.error, "file is larger than the 128 MiB a configuration may hold: " + big.string());
}

using test::capture_log;

class ConfigStorage : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("NO_COLOR", "1", 1);
    ::unsetenv("KAVLON_LOG");
    log::install();
  }
  std::string text_of(const AppConfig& config) { return *config.to_toml_pretty(); }

  // No temporary file is left beside the configuration.
  bool no_temporary_file() const {
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      if (entry.path().filename().string().starts_with(".")) return false;
    }
    return true;
  }

  TempFolder dir_;
  fs::path config_ = dir_.path() / "config.toml";
  fs::path last_good_ = dir_.path() / "config.toml.last-good";
};

TEST_F(ConfigStorage, MissingFileGivesDefaultsAndWritesNothing) {
  auto loaded = AppConfig::load_or_default(config_);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, AppConfig{});
  EXPECT_TRUE(fs::is_empty(dir_.path()));
}

TEST_F(ConfigStorage, CleanLoadKeepsAByteCopyOfTheFile) {
  const std::string text = "# hand-written\n[weather]\nuser_agent = \"Kavlon/0.1 (set contact in config.toml)\"\n";
  write_file(config_, text);
  std::string log;
  Result<AppConfig> loaded = make_error("not run");
  log = capture_log([&] { loaded = AppConfig::load_or_default(config_); });
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(loaded->weather.user_agent, AppConfig{}.weather.user_agent);
  EXPECT_EQ(read_whole_file(last_good_).bytes, text);
  EXPECT_EQ(mode_of(last_good_), 0600u);
  EXPECT_EQ(log, "");
}

TEST_F(ConfigStorage, BrokenFileFallsBackToLastGoodWithOneErrorLine) {
  AppConfig good;
  good.ticker_text = "last good";
  write_file(last_good_, text_of(good));
  std::string deep_key = "x";
  for (int i = 0; i < 30000; ++i) deep_key += ".a";
  // A syntax error, and a key nested deep enough to overflow the parser's stack.
  for (const std::string& broken : {std::string("ticker_text = \"unterminated\n[location]\n"), deep_key + " = 1\n"}) {
    write_file(config_, broken);
    const std::string load_error = AppConfig::from_validated_toml(broken).error();

    Result<AppConfig> loaded = make_error("not run");
    const std::string out = capture_log([&] { loaded = AppConfig::load_or_default(config_); });
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->ticker_text, "last good");
    const std::string expected = " ERROR " +
        log::escape_control("configuration " + config_.string() + " is invalid (" + load_error +
                            "); using last-known-good " + last_good_.string()) + "\n";
    ASSERT_GE(out.size(), expected.size());
    EXPECT_EQ(out.substr(out.size() - expected.size()), expected);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    EXPECT_EQ(read_whole_file(config_).bytes, broken);
    EXPECT_EQ(read_whole_file(last_good_).bytes, text_of(good));
  }
}

TEST_F(ConfigStorage, LoadErrorsWithoutRescue) {
  // Syntax error, no last-good copy: the reader's error.
  write_file(config_, "ticker_text = \"unterminated\n");
  auto syntax = AppConfig::load_or_default(config_);
  ASSERT_FALSE(syntax);
  EXPECT_EQ(syntax.error(), AppConfig::from_toml_bytes("ticker_text = \"unterminated\n").error());

  // Two validation messages, and a last-good copy that is itself invalid.
  write_file(config_, "[location]\nlatitude = 91.0\nlongitude = 181.0\n");
  write_file(last_good_, "[zmanim]\nalos_minutes_before_sunrise = -1\n");
  auto invalid = AppConfig::load_or_default(config_);
  ASSERT_FALSE(invalid);
  EXPECT_EQ(invalid.error(),
            "configuration validation failed:\nLatitude must be between -90 and 90.\n"
            "Longitude must be between -180 and 180.");

  // A folder in the file's place: the system's message, the clean last-good copy unused.
  write_file(last_good_, text_of(AppConfig{}));
  fs::remove(config_);
  fs::create_directory(config_);
  auto unreadable = AppConfig::load_or_default(config_);
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error(), "Is a directory");
}

TEST_F(ConfigStorage, SaveWritesOwnerOnlyAndKeepsThePreviousGoodFile) {
  AppConfig first;
  first.ticker_text = "first";
  const mode_t old_mask = ::umask(0);
  ASSERT_TRUE(first.save(config_));
  EXPECT_FALSE(fs::exists(last_good_)) << "nothing to keep on a first save";
  EXPECT_EQ(mode_of(config_), 0600u);

  const std::string previous = read_whole_file(config_).bytes + "# owner's note\n";
  write_file(config_, previous);
  ::chmod(config_.c_str(), 0644);
  AppConfig second = first;
  second.ticker_text = "second";
  second.remote_management.board_token = "secret-token";
  ASSERT_TRUE(second.save(config_));
  ::umask(old_mask);
  EXPECT_EQ(read_whole_file(last_good_).bytes, previous);
  EXPECT_EQ(mode_of(config_), 0600u);
  EXPECT_EQ(mode_of(last_good_), 0600u);
  EXPECT_TRUE(no_temporary_file());
  auto loaded = AppConfig::load_or_default(config_);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, second);
}

TEST_F(ConfigStorage, SaveOverAHandBrokenFileKeepsTheGoodFallback) {
  AppConfig good;
  good.ticker_text = "good";
  ASSERT_TRUE(good.save(config_));
  const std::string clean = read_whole_file(config_).bytes;
  ASSERT_TRUE(good.save(config_));
  ASSERT_EQ(read_whole_file(last_good_).bytes, clean);

  write_file(config_, "ticker_text = [broken");
  AppConfig next = good;
  next.ticker_text = "next";
  ASSERT_TRUE(next.save(config_));
  EXPECT_EQ(read_whole_file(last_good_).bytes, clean);
  // Nor does a hand-edited file that reads but fails validation.
  write_file(config_, "[location]\nlatitude = 95.0\n");
  ASSERT_TRUE(next.save(config_));
  EXPECT_EQ(read_whole_file(last_good_).bytes, clean);
}

TEST_F(ConfigStorage, RefusedSaveTouchesNothing) {
  write_file(config_, "ticker_text = \"kept\"\n");
  AppConfig bad;
  bad.location.latitude = 100;
  bad.remote_management.enabled = true;
  bad.remote_management.poll_seconds = 1;
  auto saved = bad.save(config_);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(),
            "configuration is invalid:\nLatitude must be between -90 and 90.\n"
            "Remote management polling must be between 15 and 3600 seconds.");
  EXPECT_EQ(read_whole_file(config_).bytes, "ticker_text = \"kept\"\n");
  EXPECT_FALSE(fs::exists(last_good_));
  EXPECT_TRUE(no_temporary_file());
}

// A saver killed at any moment leaves a configuration file that loads cleanly as the old or
// the new configuration, never a torn one that would send the board back to its defaults.
// The kill is a process death, not a power loss, so a memory-backed folder serves.
class Saver {
 public:
  ~Saver() { stop(); }

  // Forks a child that saves b and a in turn for ever, reporting each finished save on a pipe.
  void start(const fs::path& config, const AppConfig& a, const AppConfig& b) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::fflush(stdout);
    child_ = ::fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      const char tick = 0;
      for (unsigned i = 0;; ++i) {
        (void)(i % 2 ? a : b).save(config);
        (void)!::write(fds[1], &tick, 1);
      }
    }
    ::close(fds[1]);
    ticks_ = fds[0];
  }

  bool wait_for_saves(int count) {
    char tick;
    for (; count > 0; --count) {
      if (::read(ticks_, &tick, 1) != 1) return false;
    }
    return true;
  }

  void stop() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    if (ticks_ >= 0) ::close(ticks_);
    child_ = -1;
    ticks_ = -1;
  }

 private:
  pid_t child_ = -1;
  int ticks_ = -1;
};

TEST(ConfigStorageCrash, SaverKilledAtRandomMomentsLeavesOldOrNew) {
  const TempFolder dir(fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
  const fs::path config = dir.path() / "config.toml";
  const fs::path last_good = dir.path() / "config.toml.last-good";
  AppConfig a, b;
  a.ticker_text = "A";
  b.ticker_text = "B";
  a.content.jewish_history_he = std::string(12 * 1024, 'a');
  b.content.jewish_history_he = std::string(8 * 1024, 'b');
  const std::string text_a = *a.to_toml_pretty(), text_b = *b.to_toml_pretty();

  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE((i % 2 ? b : a).save(config));
  const auto per_save_us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() / 4;

  // The kill lands during the child's first or second save, or between saves, however busy
  // the machine is: after 0 or 1 reported saves, plus up to one and a half saves' time.
  std::mt19937 rng(20261217);
  std::uniform_int_distribution<int> saves_before(0, 1);
  std::uniform_int_distribution<long> delay_us(0, std::max<long>(1000, per_save_us * 3 / 2));
  int saw_a = 0, saw_b = 0;
  Saver saver;
  for (int rounds = 0; rounds < 200; ++rounds) {
    saver.start(config, a, b);
    ASSERT_TRUE(saver.wait_for_saves(saves_before(rng)));
    ::usleep(static_cast<useconds_t>(delay_us(rng)));
    saver.stop();

    // Both files whole: exactly one of the two texts, byte for byte.
    const FileRead file = read_whole_file(config);
    ASSERT_EQ(file.status, FileRead::Status::Ok) << "round " << rounds;
    ASSERT_TRUE(file.bytes == text_a || file.bytes == text_b) << "round " << rounds;
    const FileRead kept = read_whole_file(last_good);
    ASSERT_TRUE(kept.bytes == text_a || kept.bytes == text_b) << "round " << rounds;
    auto loaded = AppConfig::load_or_default(config);
    ASSERT_TRUE(loaded) << loaded.error();
    ASSERT_TRUE(*loaded == a || *loaded == b) << "round " << rounds;
    (*loaded == a ? saw_a : saw_b)++;
  }
  // Which text survives depends on the machine's timing, so it is only recorded.
  RecordProperty("survived_a", saw_a);
  RecordProperty("survived_b", saw_b);

  // Each killed save's temporary file went with the next save of its file; three saves in turn
  // rewrite both files at least once, and nothing of the killed savers is left.
  const auto hidden_names = [&dir] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      if (entry.path().filename().string().starts_with(".")) names.push_back(entry.path().filename().string());
    }
    return names;
  };
  RecordProperty("leftovers_before_the_last_saves", static_cast<int>(hidden_names().size()));
  for (const AppConfig* next : {&a, &b, &a}) ASSERT_TRUE(next->save(config));
  const auto hidden = hidden_names();
  EXPECT_TRUE(hidden.empty()) << hidden.size() << " left, the first " << hidden.front();
}

}  // namespace
}  // namespace kavlon::config
