#include "base/file_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kavlon {

std::optional<std::string> load_file_bytes(const std::filesystem::path& path, FileReadError& error,
                                           std::size_t max_bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    error = {std::strerror(e), e == ENOENT, false};
    return std::nullopt;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  std::string bytes;
  char buf[16384];
  // One byte past the limit is enough to know the file is too large.
  const std::size_t wanted = max_bytes == SIZE_MAX ? max_bytes : max_bytes + 1;
  while (bytes.size() < wanted) {
    const std::size_t ask = std::min(sizeof buf, wanted - bytes.size());
    const ssize_t n = ::read(fd, buf, ask);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = {std::strerror(errno), false, false};
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  if (bytes.size() > max_bytes) {
    error = {"file is larger than " + std::to_string(max_bytes) + " bytes", false, true};
    return std::nullopt;
  }
  return bytes;
}

}  // namespace kavlon
