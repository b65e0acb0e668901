#include "base/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "base/log.h"
#include "base/unique_fd.h"

namespace kavlon {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kUniqueDigits = 16;
constexpr std::string_view kTempSuffix = ".tmp";
// EEXIST on a fresh random name means someone made that name on purpose; give up soon.
constexpr int kNameAttempts = 8;

std::string system_message(int error_number) { return std::strerror(error_number); }

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Makes the rename durable. Some file systems cannot flush a folder (EINVAL); the data itself
// is already on disk there, so that case is not an error.
int sync_folder(const fs::path& folder) {
  const std::string name = folder.empty() ? std::string(".") : folder.string();
  UniqueFd dir(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return errno;
  if (::fsync(dir.get()) != 0 && errno != EINVAL) return errno;
  return 0;
}

std::uint64_t unique_bits() {
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) return bits;
  // No entropy yet (early boot): still distinct within this process and from other processes.
  static std::atomic<std::uint64_t> counter{0};
  return (static_cast<std::uint64_t>(::getpid()) << 40) ^ (counter.fetch_add(1) << 20) ^
         static_cast<std::uint64_t>(std::time(nullptr));
}

// ".{name}." : every temporary file of the target begins so.
std::string temp_prefix(const fs::path& target) { return "." + target.filename().string() + "."; }

bool is_temp_of(std::string_view entry, std::string_view prefix) {
  if (entry.size() != prefix.size() + kUniqueDigits + kTempSuffix.size()) return false;
  if (!entry.starts_with(prefix) || !entry.ends_with(kTempSuffix)) return false;
  for (char c : entry.substr(prefix.size(), kUniqueDigits)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Removes the target's temporary files that a crashed write left behind: those older than
// kLeftoverTempAge, which no write still under way can own. Best effort; one listing of the
// folder.
void remove_leftover_temps(const fs::path& target) {
  const fs::path folder = target.parent_path();
  const std::string name = folder.empty() ? std::string(".") : folder.string();
  UniqueFd dir_fd(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir_fd.get() < 0) return;
  DIR* dir = ::fdopendir(::dup(dir_fd.get()));
  if (dir == nullptr) return;
  const std::string prefix = temp_prefix(target);
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    if (!is_temp_of(entry->d_name, prefix)) continue;
    struct stat st {};
    if (::fstatat(dir_fd.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (now - st.st_mtime < std::chrono::duration_cast<std::chrono::seconds>(kLeftoverTempAge).count()) continue;
    (void)::unlinkat(dir_fd.get(), entry->d_name, 0);
  }
  ::closedir(dir);
}

// Creates a fresh temporary file for `target`; its path goes to `temp`.
UniqueFd create_temp(const fs::path& target, fs::path& temp, int& error) {
  const std::string prefix = temp_prefix(target);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    char digits[kUniqueDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(unique_bits()));
    temp = target.parent_path() / (prefix + digits + std::string(kTempSuffix));
    UniqueFd file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() >= 0) return file;
    error = errno;
    if (error != EEXIST) break;
  }
  return UniqueFd();
}

}  // namespace

Result<void> write_file_atomically(const fs::path& target, std::string_view bytes) {
  remove_leftover_temps(target);

  fs::path temp;
  int create_error = 0;
  UniqueFd file = create_temp(target, temp, create_error);
  if (file.get() < 0) return make_error(system_message(create_error));

  const auto fail = [&](int err) -> Result<void> {
    ::unlink(temp.c_str());
    return make_error(system_message(err));
  };
  // The umask can only take bits away, but say 0600 outright before any byte is written.
  if (::fchmod(file.get(), 0600) != 0) return fail(errno);
  if (int err = write_all(file.get(), bytes)) return fail(err);
  if (::fsync(file.get()) != 0) return fail(errno);
  if (int err = file.close_checked()) return fail(err);
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
  // The new content is in place from here on; a caller told otherwise would think the old file
  // still stands. Only a power loss before the folder reaches the disk could bring it back.
  if (int err = sync_folder(target.parent_path())) {
    log::warn("kavlon::base", "replaced file's folder could not be flushed to disk",
              {{"file", target.string()}, {"error", system_message(err)}});
  }
  return ok_result();
}

}  // namespace kavlon
