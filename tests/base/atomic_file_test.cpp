#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

TEST(WriteFileAtomically, OwnerOnlyWhateverTheUmaskAndTheOldMode) {
  TempFolder dir;
  const fs::path target = dir.path() / "config.toml";
  const fs::path temp = dir.path() / ".config.toml.tmp";
  write_file(target, "old");
  ::chmod(target.c_str(), 0644);
  const mode_t old_mask = ::umask(0);
  auto result = write_file_atomically(target, temp, "new");
  ::umask(old_mask);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(read_file(target), "new");
  EXPECT_EQ(mode_of(target), 0600u);
  EXPECT_FALSE(fs::exists(temp));
}

TEST(WriteFileAtomically, NeverWritesThroughALeftoverTemporaryFile) {
  TempFolder dir;
  const fs::path target = dir.path() / "config.toml";
  const fs::path temp = dir.path() / ".config.toml.tmp";
  const fs::path victim = dir.path() / "victim";
  write_file(victim, "keep");
  fs::create_symlink(victim, temp);
  ASSERT_TRUE(write_file_atomically(target, temp, "new"));
  EXPECT_EQ(read_file(victim), "keep");
  EXPECT_EQ(read_file(target), "new");
}

TEST(WriteFileAtomically, AFailedRenameRemovesTheTemporaryFile) {
  TempFolder dir;
  const fs::path target = dir.path() / "config.toml";
  const fs::path temp = dir.path() / ".config.toml.tmp";
  fs::create_directories(target / "occupied");
  auto result = write_file_atomically(target, temp, "new");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Is a directory");
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_TRUE(fs::is_directory(target));
}

}  // namespace
}  // namespace kavlon
