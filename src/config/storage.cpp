#include "config/storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kavlon::config {
namespace fs = std::filesystem;
namespace {

std::string system_message(int error_number) { return std::strerror(error_number); }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the error close() gives (a deferred write error on some systems).
  int close_checked() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// The configuration file's own name; "config.toml" when the path has none that is usable.
std::string config_file_name(const fs::path& config_path) {
  fs::path path = config_path;
  // "dir/config.toml/" still names config.toml, as it does for the file system.
  while (path.has_relative_path() && !path.has_filename()) path = path.parent_path();
  const fs::path name = path.filename();
  if (name.empty() || name == "." || name == "..") return "config.toml";
  return name.string();
}

fs::path sibling(const fs::path& config_path, const std::string& name) {
  fs::path path = config_path;
  while (path.has_relative_path() && !path.has_filename()) path = path.parent_path();
  return path.parent_path() / name;
}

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
  FileDescriptor dir(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return errno;
  if (::fsync(dir.get()) != 0 && errno != EINVAL) return errno;
  return 0;
}

}  // namespace

fs::path last_good_config_path(const fs::path& config_path) {
  return sibling(config_path, config_file_name(config_path) + ".last-good");
}

fs::path temp_config_path(const fs::path& config_path) {
  return sibling(config_path, "." + config_file_name(config_path) + ".tmp");
}

FileRead read_whole_file(const fs::path& path) {
  FileRead result;
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    const int err = errno;
    result.status = err == ENOENT ? FileRead::Status::Missing : FileRead::Status::Failed;
    result.error = system_message(err);
    return result;
  }
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.status = FileRead::Status::Failed;
      result.error = system_message(errno);
      result.bytes.clear();
      return result;
    }
    if (n == 0) break;
    result.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  result.status = FileRead::Status::Ok;
  return result;
}

Result<void> write_file_atomically(const fs::path& target, const fs::path& temp,
                                   std::string_view bytes) {
  // A temporary file left by a crashed save may have any owner or mode; never write into it.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return make_error(system_message(errno));

  FileDescriptor file(
      ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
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

}  // namespace kavlon::config
