#pragma once
// Reading a whole file into memory, bounded: never more than the limit plus one byte is read,
// so a file larger than the caller accepts costs no more than that to refuse. Only regular
// files are read: a device (/dev/zero never ends), a FIFO (its open and reads wait for a
// writer), a socket or a folder is refused before a byte is read, and nothing here waits on
// one. Blocking otherwise: run it where the frame loop does not wait (a worker, or the
// provider's own cached reads).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace kavlon {

struct FileReadError {
  std::string message;       // the operating system's text ("No such file or directory"), or the refusal
  bool missing = false;      // the file does not exist
  bool too_large = false;    // it holds more than the limit
  bool not_regular = false;  // a folder ("Is a directory"), device, FIFO or socket ("not a regular file")
};

// The file's bytes when it is a regular file holding at most `max_bytes`. A larger file gives
// the error "file is larger than {max_bytes} bytes" with `too_large` set.
std::optional<std::string> load_file_bytes(const std::filesystem::path& path, FileReadError& error,
                                           std::size_t max_bytes = 32u << 20);

}  // namespace kavlon
