#include "config/storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/log.h"
#include "base/utf8.h"
#include "config/app_config.h"
#include "config/json_write.h"
#include "config/normalize.h"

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
  const std::string name = path.filename().string();
  // A name that is not UTF-8 cannot be shown in messages; such a file gets the usual names.
  if (name.empty() || name == "." || name == ".." || !is_valid_utf8(name)) {
    return "config.toml";
  }
  return name;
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

std::string join_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

// Replaces the last-good copy with `bytes` (a configuration file that loads cleanly) through
// its own temporary file, so a crash never leaves a torn fallback. Unchanged contents are not
// rewritten, sparing the board's flash storage at every hot reload.
void keep_as_last_good(const fs::path& config_path, std::string_view bytes) {
  const fs::path last_good = last_good_config_path(config_path);
  const FileRead current = read_whole_file(last_good);
  if (current.status == FileRead::Status::Ok && current.bytes == bytes) return;
  const fs::path temp = sibling(config_path, "." + config_file_name(config_path) + ".last-good.tmp");
  // A failure leaves the previous copy in place; loading and saving go on without it.
  (void)write_file_atomically(last_good, temp, bytes);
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

bool loads_cleanly(std::string_view bytes) {
  auto config = AppConfig::from_toml_bytes(bytes);
  if (!config) return false;
  normalize_quietly(*config);
  return config->validation_errors().empty();
}

Result<AppConfig> AppConfig::from_validated_toml(std::string_view bytes) {
  auto config = from_toml_bytes(bytes);
  if (!config) return config;
  config->normalize_runtime();
  const auto messages = config->validation_errors();
  if (!messages.empty()) {
    return make_error("configuration validation failed:\n" + join_lines(messages));
  }
  return config;
}

Result<AppConfig> AppConfig::load_or_default(const fs::path& path) {
  const FileRead file = read_whole_file(path);
  if (file.status == FileRead::Status::Missing) return AppConfig{};
  if (file.status == FileRead::Status::Failed) return make_error(file.error);

  auto loaded = from_validated_toml(file.bytes);
  if (loaded) {
    keep_as_last_good(path, file.bytes);
    return loaded;
  }

  const fs::path last_good_path = last_good_config_path(path);
  const FileRead last_good = read_whole_file(last_good_path);
  if (last_good.status != FileRead::Status::Ok) return loaded;
  auto rescued = from_validated_toml(last_good.bytes);
  if (!rescued) return loaded;
  log::error("kavlon::config", "configuration " + path.string() + " is invalid (" + loaded.error() +
                                   "); using last-known-good " + last_good_path.string());
  return rescued;
}

Result<void> AppConfig::save(const fs::path& path) const {
  const auto messages = validation_errors();
  if (!messages.empty()) return make_error("configuration is invalid:\n" + join_lines(messages));
  auto text = to_toml_pretty();
  if (!text) return make_error(text.error());

  const FileRead previous = read_whole_file(path);
  if (previous.status == FileRead::Status::Ok && loads_cleanly(previous.bytes)) {
    keep_as_last_good(path, previous.bytes);
  }
  return write_file_atomically(path, temp_config_path(path), *text);
}

}  // namespace kavlon::config
