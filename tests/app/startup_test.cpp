#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/startup.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace kavlon::app {
namespace {

namespace fs = std::filesystem;

class EnvGuard {
 public:
  EnvGuard() {
    for (const char* n : kNames) {
      const char* v = std::getenv(n);
      saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
      ::unsetenv(n);
    }
  }
  ~EnvGuard() {
    for (const auto& [n, v] : saved_) {
      if (v) {
        ::setenv(n, v->c_str(), 1);
      } else {
        ::unsetenv(n);
      }
    }
  }

 private:
  static constexpr const char* kNames[] = {"KAVLON_CONFIG", "KAVLON_USER_CONFIG", "XDG_CONFIG_HOME", "HOME"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(Startup, UserConfigPath) {
  EnvGuard env;
  EXPECT_EQ(user_config_path(), std::nullopt);
  ::setenv("HOME", "/home/gabbai", 1);
  EXPECT_EQ(user_config_path(), fs::path("/home/gabbai/.config/kavlon/config.toml"));
  ::setenv("XDG_CONFIG_HOME", "/xdg", 1);
  EXPECT_EQ(user_config_path(), fs::path("/xdg/kavlon/config.toml"));
  ::setenv("KAVLON_USER_CONFIG", " \t ", 1);  // blank: as if unset
  EXPECT_EQ(user_config_path(), fs::path("/xdg/kavlon/config.toml"));
  ::setenv("KAVLON_USER_CONFIG", " /u/c.toml", 1);  // taken untrimmed
  EXPECT_EQ(user_config_path(), fs::path(" /u/c.toml"));
  ::setenv("KAVLON_USER_CONFIG", "/bad/\xff.toml", 1);  // not UTF-8: as if unset
  EXPECT_EQ(user_config_path(), fs::path("/xdg/kavlon/config.toml"));
}

TEST(Startup, PathWritable) {
  test::TempFolder dir;
  test::write_file(dir / "c.toml", "x = 1\n");
  EXPECT_TRUE(is_path_writable(dir / "c.toml"));
  EXPECT_FALSE(is_path_writable(dir / "missing.toml"));
  EXPECT_FALSE(fs::exists(dir / "missing.toml"));  // never created
  EXPECT_EQ(test::read_file(dir / "c.toml"), "x = 1\n");  // never truncated

  // A FIFO nobody reads is no writable configuration, and the question does not wait for a
  // reader. (Should it wait after all, a reader comes after a while, so the test fails rather
  // than hangs.)
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::atomic<bool> answered{false};
  std::thread reader([&] {
    for (int i = 0; i < 80 && !answered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    if (answered) return;
    const int fd = ::open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::close(fd);
  });
  EXPECT_FALSE(is_path_writable(dir / "fifo"));
  answered = true;
  reader.join();
}

TEST(Startup, TemplateBecomesAPrivateWritableCopy) {
  EnvGuard env;
  test::TempFolder dir;
  test::write_file(dir / "config.standard.toml", "window_title = \"T\"\n");
  test::ScopedWorkingFolder cwd(dir.path());
  {
    test::LogCapture log;
    EXPECT_EQ(choose_config_path().path, fs::path("config.toml"));
    EXPECT_NE(log.text().find("INFO created writable local config config.toml from config.standard.toml"),
              std::string::npos)
        << log.text();
  }
  EXPECT_EQ(test::read_file(dir / "config.toml"), "window_title = \"T\"\n");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "config.toml").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A second start finds config.toml first and copies nothing.
  test::write_file(dir / "config.toml", "edited\n");
  test::LogCapture log;
  EXPECT_EQ(choose_config_path().path, fs::path("config.toml"));
  EXPECT_EQ(resolve_writable_config_path("config.standard.toml"), fs::path("config.toml"));
  EXPECT_EQ(test::read_file(dir / "config.toml"), "edited\n");
  EXPECT_EQ(log.text(), "");
}

// A template that is no regular file is not copied: opening a FIFO would hold the start-up until
// something wrote to it, and a copy of what came through would become the configuration. The
// board goes on with the template itself, whose load then says what it is.
TEST(Startup, ATemplateThatIsAFifoIsNotCopied) {
  EnvGuard env;
  test::TempFolder dir;
  ASSERT_EQ(::mkfifo((dir / "config.standard.toml").c_str(), 0600), 0);
  test::ScopedWorkingFolder cwd(dir.path());
  // Should the copy open the FIFO after all, this writer lets it go on with half a text, so the
  // test fails rather than hangs.
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 200 && !done; ++i) {
      const int fd = ::open((dir / "config.standard.toml").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        (void)!::write(fd, "window_title = \"half", 20);
        ::close(fd);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  });
  std::string log_text;
  fs::path chosen;
  {
    test::LogCapture log;
    chosen = choose_config_path().path;
    log_text = log.text();
  }
  done = true;
  writer.join();
  EXPECT_EQ(chosen, fs::path("config.standard.toml"));
  EXPECT_NE(log_text.find(" WARN failed to create writable config config.toml from config.standard.toml: not a "
                          "regular file"),
            std::string::npos)
      << log_text;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename(), "config.standard.toml");
  }
}

TEST(Startup, SearchOrderAndKavlonConfig) {
  EnvGuard env;
  test::TempFolder dir;
  test::ScopedWorkingFolder cwd(dir.path());
  // Nothing anywhere: config.toml in the working directory, not created.
  if (!fs::exists(kSystemConfigPath)) {
    EXPECT_EQ(choose_config_path().path, fs::path("config.toml"));
    EXPECT_FALSE(fs::exists("config.toml"));
  }
  test::write_file(dir / "user/kavlon/config.toml", "");
  ::setenv("XDG_CONFIG_HOME", (dir / "user").c_str(), 1);
  EXPECT_EQ(choose_config_path().path, dir / "user/kavlon/config.toml");
  test::write_file(dir / "config.toml", "");
  EXPECT_EQ(choose_config_path().path, fs::path("config.toml"));
  // KAVLON_CONFIG naming a missing file: the search goes on, the copy rules stay off.
  ::setenv("KAVLON_CONFIG", (dir / "nope.toml").c_str(), 1);
  fs::remove(dir / "config.toml");
  test::write_file(dir / "config.standard.toml", "");
  fs::remove_all(dir / "user");
  if (!fs::exists(kSystemConfigPath)) {
    const auto choice = choose_config_path();
    EXPECT_TRUE(choice.from_env);
    EXPECT_EQ(choice.path, fs::path("config.standard.toml"));
    EXPECT_FALSE(fs::exists(dir / "config.toml"));
  }
  test::write_file(dir / "elsewhere/c.toml", "");
  ::setenv("KAVLON_CONFIG", (dir / "elsewhere/c.toml").c_str(), 1);
  EXPECT_EQ(choose_config_path().path, dir / "elsewhere/c.toml");
  // Not valid UTF-8: as if unset, so the template is copied as usual.
  ::setenv("KAVLON_CONFIG", "/bad/\xff.toml", 1);
  if (!fs::exists(kSystemConfigPath)) {
    test::LogCapture log;
    const auto choice = choose_config_path();
    EXPECT_FALSE(choice.from_env);
    EXPECT_EQ(choice.path, fs::path("config.toml"));
    EXPECT_TRUE(fs::exists(dir / "config.toml"));
  }
}

}  // namespace
}  // namespace kavlon::app
