#include "base/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/unique_fd.h"

namespace kavlon {
namespace {

FileReadError system_error(int e) { return {std::strerror(e), e == ENOENT, false, false}; }

FileReadError not_regular(mode_t mode) {
  return {S_ISDIR(mode) ? std::strerror(EISDIR) : "not a regular file", false, false, true};
}

FileReadError too_large(std::size_t max_bytes) {
  return {"file is larger than " + std::to_string(max_bytes) + " bytes", false, true, false};
}

}  // namespace

std::optional<std::string> load_file_bytes(const std::filesystem::path& path, FileReadError& error,
                                           std::size_t max_bytes) {
  // Looked at before opening: opening a FIFO waits for a writer, and opening a device can do
  // things of its own.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = system_error(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    error = not_regular(st.st_mode);
    return std::nullopt;
  }
  // Non-blocking and checked again, in case the path was made something else in between.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd) {
    error = system_error(errno);
    return std::nullopt;
  }
  if (::fstat(fd.get(), &st) != 0) {
    error = system_error(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    error = not_regular(st.st_mode);
    return std::nullopt;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
    error = too_large(max_bytes);
    return std::nullopt;
  }
  std::string bytes;
  char buf[16384];
  // The file may grow while it is read: one byte past the limit is enough to know it is too
  // large.
  const std::size_t wanted = max_bytes == SIZE_MAX ? max_bytes : max_bytes + 1;
  while (bytes.size() < wanted) {
    const std::size_t ask = std::min(sizeof buf, wanted - bytes.size());
    const ssize_t n = ::read(fd.get(), buf, ask);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = system_error(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  if (bytes.size() > max_bytes) {
    error = too_large(max_bytes);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace kavlon
