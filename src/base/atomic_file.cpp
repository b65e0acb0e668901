#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/unique_fd.h"

namespace kavlon {
namespace fs = std::filesystem;
namespace {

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

}  // namespace

Result<void> write_file_atomically(const fs::path& target, const fs::path& temp, std::string_view bytes) {
  // A temporary file left by a crashed save may have any owner or mode; never write into it.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return make_error(system_message(errno));

  UniqueFd file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (file.get() < 0) return make_error(system_message(errno));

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
  if (int err = sync_folder(target.parent_path())) return make_error(system_message(err));
  return ok_result();
}

}  // namespace kavlon
