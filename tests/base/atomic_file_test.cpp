#include "base/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace kavlon {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempFolder;
using test::write_file;

unsigned mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

// The hidden names in `dir` (temporary files, whoever left them).
std::vector<std::string> hidden_entries(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".")) out.push_back(name);
  }
  return out;
}

TEST(WriteFileAtomically, OwnerOnlyWhateverTheUmaskAndTheOldMode) {
  TempFolder dir;
  const fs::path target = dir.path() / "config.toml";
  write_file(target, "old");
  ::chmod(target.c_str(), 0644);
  const mode_t old_mask = ::umask(0);
  auto result = write_file_atomically(target, "new");
  ::umask(old_mask);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(read_file(target), "new");
  EXPECT_EQ(mode_of(target), 0600u);
  EXPECT_TRUE(hidden_entries(dir.path()).empty());
}

TEST(WriteFileAtomically, AFailedRenameRemovesTheTemporaryFile) {
  TempFolder dir;
  const fs::path target = dir.path() / "config.toml";
  fs::create_directories(target / "occupied");
  auto result = write_file_atomically(target, "new");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Is a directory");
  EXPECT_TRUE(hidden_entries(dir.path()).empty());
  EXPECT_TRUE(fs::is_directory(target));
}

// Two writers of one file (the weather cache of an old and a new provider, say): each renames
// only a file it wrote in full, so every write succeeds and the file always holds one whole text.
TEST(WriteFileAtomically, ConcurrentWritersEachReplaceTheFileWhole) {
  TempFolder dir;
  const fs::path target = dir.path() / ".weather-cache.txt";
  constexpr std::size_t kSize = 256 * 1024;
  ASSERT_TRUE(write_file_atomically(target, std::string(kSize, 'a')));
  std::atomic<int> failures{0};
  std::atomic<int> torn{0};
  std::atomic<bool> writing{true};
  std::vector<std::thread> writers;
  for (char letter : {'b', 'c', 'd'}) {
    writers.emplace_back([&, letter] {
      const std::string text(kSize, letter);
      for (int i = 0; i < 40; ++i) {
        if (!write_file_atomically(target, text)) ++failures;
      }
    });
  }
  std::thread reader([&] {
    while (writing) {
      const std::string text = read_file(target);
      if (text.size() != kSize || text.find_first_not_of(text[0]) != std::string::npos) ++torn;
    }
  });
  for (auto& w : writers) w.join();
  writing = false;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(torn, 0);
  EXPECT_TRUE(hidden_entries(dir.path()) == std::vector<std::string>{".weather-cache.txt"});
}

// Clock ticks from boot to the start of process `pid`: field 22 of its /proc stat, after the
// command name in parentheses.
std::uint64_t start_ticks(pid_t pid) {
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 1));
  std::string field;
  for (int i = 3; i <= 22; ++i) fields >> field;
  return std::stoull(field);
}

char process_state(pid_t pid) {
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  return stat.empty() ? '?' : stat[stat.rfind(')') + 2];
}

// The temporary file a write of `target` under way in process `pid` (started at `start`) has.
std::string temp_name(const std::string& target, pid_t pid, std::uint64_t start, const std::string& digits) {
  return "." + target + "." + std::to_string(pid) + "-" + std::to_string(start) + "-" + digits + ".tmp";
}

// A child process that waits until it is killed.
class ChildProcess {
 public:
  ChildProcess() {
    pid_ = ::fork();
    if (pid_ == 0) {
      for (;;) ::pause();
    }
  }
  ~ChildProcess() { end(); }
  pid_t pid() const { return pid_; }
  // Killed but not reaped: a zombie, still in the process table.
  void kill() {
    ::kill(pid_, SIGKILL);
    for (int i = 0; i < 1000 && process_state(pid_) != 'Z'; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  void end() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// Leftovers are judged by their writer: one whose process has ended (gone, a zombie, or its id
// now another process's) is removed by the next write at once; one whose writer still runs (a
// write under way on another thread, or in another process) is never touched; nor is another
// file's, and a link is removed, not followed.
TEST(WriteFileAtomically, LeftoversOfEndedWritersGoAtOnceThoseOfRunningOnesStay) {
  TempFolder dir;
  const fs::path target = dir.path() / "config.toml";
  const fs::path victim = dir.path() / "victim";
  write_file(victim, "keep");
  const pid_t self = ::getpid();
  const std::uint64_t self_start = start_ticks(self);
  ChildProcess ended;
  const pid_t ended_pid = ended.pid();
  const std::uint64_t ended_start = start_ticks(ended_pid);
  ended.end();
  ChildProcess running;
  const std::uint64_t running_start = start_ticks(running.pid());
  ChildProcess zombie;
  const std::uint64_t zombie_start = start_ticks(zombie.pid());
  zombie.kill();
  ASSERT_EQ(process_state(zombie.pid()), 'Z');

  const struct {
    std::string name;
    bool kept;
  } cases[] = {
      {temp_name("config.toml", self, self_start, "00112233445566aa"), true},       // this process, another thread
      {temp_name("config.toml", self, self_start + 1, "00112233445566bb"), false},  // an earlier owner of our id
      {temp_name("config.toml", ended_pid, ended_start, "00112233445566cc"), false},
      {temp_name("config.toml", running.pid(), running_start, "00112233445566dd"), true},
      {temp_name("config.toml", zombie.pid(), zombie_start, "00112233445566ee"), false},
      {temp_name("other.toml", ended_pid, ended_start, "00112233445566ff"), true},  // another file's
  };
  for (const auto& c : cases) write_file(dir.path() / c.name, "half");
  const fs::path link = dir.path() / temp_name("config.toml", ended_pid, ended_start, "0011223344556600");
  fs::create_symlink(victim, link);

  ASSERT_TRUE(write_file_atomically(target, "new"));
  EXPECT_EQ(read_file(target), "new");
  for (const auto& c : cases) EXPECT_EQ(fs::exists(dir.path() / c.name), c.kept) << c.name;
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  EXPECT_EQ(read_file(victim), "keep");

  // Once the running writer ends, the next write removes its file too.
  running.end();
  ASSERT_TRUE(write_file_atomically(target, "newer"));
  EXPECT_FALSE(fs::exists(dir.path() / cases[3].name));
  EXPECT_TRUE(fs::exists(dir.path() / cases[0].name));
}

// A leftover whose name tells no writer (as earlier versions named them) is removed once this
// process has seen it unchanged for an hour on its steady clock; its wall-clock times, which a
// clock set forward makes look old, count for nothing.
TEST(WriteFileAtomically, LeftoversWithoutAWriterGoAfterAnHourSeenUnchanged) {
  TempFolder dir;
  const fs::path target = dir.path() / "config.toml";
  const fs::path victim = dir.path() / "victim";
  write_file(victim, "keep");
  const fs::path random_name = dir.path() / ".config.toml.00112233445566aa.tmp";
  const fs::path fixed_name = dir.path() / ".config.toml.tmp";
  const fs::path growing = dir.path() / ".config.toml.00112233445566bb.tmp";
  const fs::path link = dir.path() / ".config.toml.00112233445566cc.tmp";
  const fs::path other_target = dir.path() / ".other.toml.00112233445566dd.tmp";
  for (const auto& p : {random_name, fixed_name, growing, other_target}) write_file(p, "half");
  fs::create_symlink(victim, link);
  const auto long_ago = fs::file_time_type::clock::now() - 2 * kLeftoverTempAge;
  for (const auto& p : {random_name, fixed_name, growing}) fs::last_write_time(p, long_ago);

  const auto now = std::chrono::steady_clock::now();
  ASSERT_TRUE(write_file_atomically(target, "new"));
  for (const auto& p : {random_name, fixed_name, growing}) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_TRUE(fs::exists(fs::symlink_status(link)));

  detail::remove_leftover_temps(target, now + std::chrono::minutes(59));
  EXPECT_TRUE(fs::exists(random_name));
  // A write still under way changes its file, and its hour starts again.
  write_file(growing, "half and more");
  detail::remove_leftover_temps(target, now + kLeftoverTempAge + std::chrono::minutes(1));
  EXPECT_FALSE(fs::exists(random_name));
  EXPECT_FALSE(fs::exists(fixed_name));
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  EXPECT_EQ(read_file(victim), "keep");
  EXPECT_TRUE(fs::exists(growing));
  detail::remove_leftover_temps(target, now + 2 * kLeftoverTempAge + std::chrono::minutes(2));
  EXPECT_FALSE(fs::exists(growing));
  EXPECT_TRUE(fs::exists(other_target)) << "another file's";
}

// Runs `body` on a thread that cannot list `folder` (though it may create and rename files in
// it), so the flush of the folder after the rename fails. As root, only that thread gives up
// the superuser's rights, by becoming "nobody" (the raw system call changes one thread alone).
void without_folder_read(const fs::path& folder, const std::function<void()>& body) {
  ::chmod(folder.parent_path().c_str(), 0711);
  ::chmod(folder.c_str(), 0333);
  std::thread t([&] {
    if (::geteuid() == 0) {
      ASSERT_EQ(::syscall(SYS_setresuid, 65534, 65534, 65534), 0);
    }
    body();
  });
  t.join();
  ::chmod(folder.c_str(), 0755);
}

TEST(WriteFileAtomically, AFailedFolderFlushAfterTheRenameIsNoFailure) {
  TempFolder dir;
  const fs::path folder = dir.path() / "store";
  fs::create_directories(folder);
  const fs::path target = folder / "config.toml";
  write_file(target, "old");
  Result<void> result = make_error("not run");
  without_folder_read(folder, [&] { result = write_file_atomically(target, "new"); });
  EXPECT_TRUE(result) << result.error();
  EXPECT_EQ(read_file(target), "new");
}

}  // namespace
}  // namespace kavlon
