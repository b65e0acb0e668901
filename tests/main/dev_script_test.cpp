// dev.sh on a machine where packages are missing and the user is neither root nor has sudo: it
// says what it needs and stops, instead of failing on "sudo: command not found". The run never
// gets past the package check: its PATH holds only the few tools that check uses, with
// dpkg-query answering "not installed" and id answering an ordinary user.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace kavlon::test {
namespace {

namespace fs = std::filesystem;

fs::path real_tool(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/bin"}) {
    if (fs::exists(fs::path(dir) / name)) return fs::path(dir) / name;
  }
  return {};
}

void write_script(const fs::path& path, const std::string& body) {
  write_file(path, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
}

TEST(DevScript, WithoutRootOrSudoSaysWhatItNeeds) {
  TempFolder dir;
  const fs::path bin = dir.path() / "bin";
  fs::create_directories(bin);
  for (const char* tool : {"bash", "dirname", "nproc", "grep"}) {
    const fs::path real = real_tool(tool);
    ASSERT_FALSE(real.empty()) << tool;
    fs::create_symlink(real, bin / tool);
  }
  write_script(bin / "dpkg-query", "exit 1");
  write_script(bin / "id", "echo 1000");

  const std::string command = "cd '" + dir.path().string() + "' && /usr/bin/env -i PATH='" + bin.string() + "' '" +
                              KAVLON_SOURCE_DIR + "/dev.sh' test 2>&1; echo \"status=$?\"";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), static_cast<int>(buf.size()), pipe)) out += buf.data();
  ::pclose(pipe);

  EXPECT_NE(out.find("dev.sh: these packages are missing: build-essential"), std::string::npos) << out;
  EXPECT_NE(out.find("needs root: run ./dev.sh as root, or install sudo"), std::string::npos) << out;
  EXPECT_EQ(out.find("command not found"), std::string::npos) << out;
  EXPECT_NE(out.find("status=1\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace kavlon::test
