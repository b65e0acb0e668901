#include "base/file_bytes.h"

#include <gtest/gtest.h>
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

TEST_F(FileBytes, AnEndlessFileIsRefusedAfterTheLimit) {
  // Read whole, /dev/zero would never end.
  FileReadError error;
  EXPECT_FALSE(load_file_bytes("/dev/zero", error, 1 << 20));
  EXPECT_TRUE(error.too_large);
}

TEST_F(FileBytes, MissingAndUnreadableFilesSayWhy) {
  FileReadError error;
  EXPECT_FALSE(load_file_bytes(dir_ / "gone", error));
  EXPECT_TRUE(error.missing);
  EXPECT_EQ(error.message, "No such file or directory");
  EXPECT_FALSE(load_file_bytes(dir_, error));  // a folder opens but cannot be read
  EXPECT_FALSE(error.missing);
  EXPECT_FALSE(error.too_large);
  EXPECT_EQ(error.message, "Is a directory");
}

}  // namespace
}  // namespace kavlon
