#include "base/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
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

// A crash between creating the temporary file and renaming it leaves it behind: a later write
// of the same file removes it once it is old (not while another write may still own it), and
// never follows a link there.
TEST(WriteFileAtomically, LeftoversOfACrashAreRemovedOnceOld) {
  TempFolder dir;
  const fs::path target = dir.path() / "config.toml";
  const fs::path victim = dir.path() / "victim";
  write_file(victim, "keep");
  const fs::path old_file = dir.path() / ".config.toml.00112233445566aa.tmp";
  const fs::path old_link = dir.path() / ".config.toml.00112233445566bb.tmp";
  const fs::path fresh = dir.path() / ".config.toml.00112233445566cc.tmp";
  const fs::path other_target = dir.path() / ".other.toml.00112233445566dd.tmp";
  for (const auto& p : {old_file, fresh, other_target}) write_file(p, "half");
  fs::create_symlink(victim, old_link);
  const auto long_ago = fs::file_time_type::clock::now() - kLeftoverTempAge - std::chrono::minutes(1);
  for (const auto& p : {old_file, other_target}) fs::last_write_time(p, long_ago);
  const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 2 * 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, old_link.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);

  ASSERT_TRUE(write_file_atomically(target, "new"));
  EXPECT_EQ(read_file(target), "new");
  EXPECT_FALSE(fs::exists(fs::symlink_status(old_file)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(old_link)));
  EXPECT_EQ(read_file(victim), "keep");
  EXPECT_TRUE(fs::exists(fresh)) << "a write under way may still own it";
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
