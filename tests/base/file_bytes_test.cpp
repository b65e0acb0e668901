#include "base/file_bytes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace kavlon {
namespace {

namespace fs = std::filesystem;

class FileBytes : public ::testing::Test {
 protected:
  fs::path write(const std::string& name, const std::string& bytes) {
    test::write_file(dir_ / name, bytes);
    return dir_ / name;
  }
  test::TempFolder temp_;
  const fs::path dir_ = temp_.path();
};

TEST_F(FileBytes, TheLimitItselfPassesAndOneByteMoreIsRefused) {
  FileReadError error;
  EXPECT_EQ(load_file_bytes(write("ten", "0123456789"), error, 10), "0123456789");
  EXPECT_EQ(load_file_bytes(write("empty", ""), error, 10), "");
  EXPECT_FALSE(load_file_bytes(write("eleven", "0123456789A"), error, 10));
  EXPECT_TRUE(error.too_large);
  EXPECT_FALSE(error.missing);
  EXPECT_EQ(error.message, "file is larger than 10 bytes");
}

TEST_F(FileBytes, OnlyRegularFilesAreReadAndNothingWaitsForOne) {
  // Read whole, /dev/zero would never end; opening a FIFO nobody writes to waits for a writer,
  // and reading one whose writer sends nothing waits for data.
  const fs::path lonely = dir_ / "lonely", quiet = dir_ / "quiet";
  ASSERT_EQ(::mkfifo(lonely.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(quiet.c_str(), 0600), 0);
  const int writer = ::open(quiet.c_str(), O_RDWR | O_CLOEXEC);  // Linux opens this end at once
  ASSERT_GE(writer, 0);
  for (const fs::path& path : {fs::path("/dev/zero"), lonely, quiet}) {
    FileReadError error;
    EXPECT_FALSE(load_file_bytes(path, error, 1 << 20)) << path;
    EXPECT_TRUE(error.not_regular) << path;
    EXPECT_FALSE(error.too_large) << path;
    EXPECT_EQ(error.message, "not a regular file") << path;
  }
  ::close(writer);
}

TEST_F(FileBytes, MissingAndUnreadableFilesSayWhy) {
  FileReadError error;
  EXPECT_FALSE(load_file_bytes(dir_ / "gone", error));
  EXPECT_TRUE(error.missing);
  EXPECT_EQ(error.message, "No such file or directory");
  EXPECT_FALSE(load_file_bytes(dir_, error));  // a folder is no file to read
  EXPECT_FALSE(error.missing);
  EXPECT_FALSE(error.too_large);
  EXPECT_TRUE(error.not_regular);
  EXPECT_EQ(error.message, "Is a directory");
}

}  // namespace
}  // namespace kavlon
