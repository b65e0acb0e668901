/*
 * Gives each test object its own folder under the system's temporary directory, and reads and
 * writes whole files as raw bytes.
 */
#pragma once
// Shared helpers for the app tests: a scratch folder that is removed afterwards, the
// working directory restored, and the log captured.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/log.h"
#include "support/log_capture.h"

namespace kavlon::test {

class ScratchDir {
 public:
  ScratchDir() {
    // mkdtemp replaces the X's in place, so it needs a writable string.
    std::string tmpl = (std::filesystem::temp_directory_path() / "kavlon-app-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
    old_cwd_ = std::filesystem::current_path();
  }
  ~ScratchDir() {
    std::filesystem::current_path(old_cwd_);
    std::error_code ec;
    // Removal needs the owner's rights back if a test took them from the folder; ec keeps a
    // failure here from throwing out of the destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

 private:
  std::filesystem::path path_;
  std::filesystem::path old_cwd_;
};

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string read_file(const std::filesystem::path& p) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace kavlon::test
