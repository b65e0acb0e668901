#include "config/storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace kavlon::config {
namespace {
namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "kavlon-config-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

unsigned mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

void write_text(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(StoragePaths, SiblingsAreNamedAfterTheConfigurationFile) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"/etc/kavlon/config.toml", "/etc/kavlon/config.toml.last-good", "/etc/kavlon/.config.toml.tmp"},
      {"config.toml", "config.toml.last-good", ".config.toml.tmp"},
      {"/srv/board", "/srv/board.last-good", "/srv/.board.tmp"},
      {"/srv/", "/srv.last-good", "/.srv.tmp"},
      {"/", "/config.toml.last-good", "/.config.toml.tmp"},
  };
  for (auto [path, last_good, temp] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(last_good_config_path(path), fs::path(last_good));
    EXPECT_EQ(temp_config_path(path), fs::path(temp));
  }
}

TEST(ReadWholeFile, TellsMissingFromFailed) {
  TempFolder dir;
  EXPECT_EQ(read_whole_file(dir.path() / "none").status, FileRead::Status::Missing);
  const auto folder = read_whole_file(dir.path());
  EXPECT_EQ(folder.status, FileRead::Status::Failed);
  EXPECT_EQ(folder.error, "Is a directory");
  write_text(dir.path() / "f", std::string("a\0b", 3));
  const auto read = read_whole_file(dir.path() / "f");
  EXPECT_EQ(read.status, FileRead::Status::Ok);
  EXPECT_EQ(read.bytes, std::string("a\0b", 3));
}

TEST(WriteFileAtomically, OwnerOnlyWhateverTheUmaskAndTheOldMode) {
  TempFolder dir;
  const fs::path target = dir.path() / "config.toml";
  const fs::path temp = dir.path() / ".config.toml.tmp";
  write_text(target, "old");
  ::chmod(target.c_str(), 0644);
  const mode_t old_mask = ::umask(0);
  auto result = write_file_atomically(target, temp, "new");
  ::umask(old_mask);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(read_whole_file(target).bytes, "new");
  EXPECT_EQ(mode_of(target), 0600u);
  EXPECT_FALSE(fs::exists(temp));
}

TEST(WriteFileAtomically, NeverWritesThroughALeftoverTemporaryFile) {
  TempFolder dir;
  const fs::path target = dir.path() / "config.toml";
  const fs::path temp = dir.path() / ".config.toml.tmp";
  const fs::path victim = dir.path() / "victim";
  write_text(victim, "keep");
  fs::create_symlink(victim, temp);
  ASSERT_TRUE(write_file_atomically(target, temp, "new"));
  EXPECT_EQ(read_whole_file(victim).bytes, "keep");
  EXPECT_EQ(read_whole_file(target).bytes, "new");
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
}  // namespace kavlon::config
