#pragma once
// The configuration file on disk: loading with a fallback to the last-good copy, and atomic,
// owner-only saving.
//
// Three files lie side by side, named after the configuration file N ("config.toml" when the
// path has no usable file name):
//   N               the configuration file;
//   N.last-good     a byte copy of the last configuration file that loaded cleanly;
//   .N.{pid}-{start}-{hex}.tmp
//                   the temporary file a save writes before renaming it over N, its own for
//                   each save and named after the process writing it (base/atomic_file.h, which
//                   also says when a crashed save's file is removed); the last-good copy is
//                   replaced the same way.
//
// The configuration file holds the remote-management credential, so every file written here is
// created with mode 0600 before a byte goes into it, is flushed to disk and is moved into place
// by a rename followed by a flush of the folder: a crash or power loss leaves the old or the new
// file, never a mix, and no other user can read the credential at any moment.
//
// The operations on AppConfig (declared in config/app_config.h, defined in storage.cpp):
//   AppConfig::from_validated_toml(bytes): read, normalise, validate; a configuration with
//     validation messages is the error "configuration validation failed:\n" + messages, one per
//     line.
//   AppConfig::load_or_default(path): a missing file gives the defaults (nothing written); a
//     file that loads cleanly is copied to the last-good copy; one that does not is replaced in
//     memory by the last-good copy when that loads cleanly, with one ERROR on kavlon::config
//     ("configuration P is invalid (E); using last-known-good L") and the broken file left
//     untouched; otherwise the file's own error. Another read failure (permissions, a folder in
//     its place) is returned as the system's message, without fallback.
//   AppConfig::save(path): refuses a configuration with validation messages ("configuration is
//     invalid:\n" + messages), keeps the file it replaces as the last-good copy only when that
//     file itself loads cleanly (a hand-broken file never displaces the one good fallback),
//     then writes the pretty TOML text atomically (base/atomic_file.h).
//
// Both files are read only when they are regular files of at most kMaxConfigFileBytes: a FIFO
// in their place would hold the reader (and the board's shutdown, which waits for it) for ever.
//
// Any one thread at a time; these calls block on the disk. No lock guards against a second
// process writing the same files.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace kavlon::config {

// The largest configuration file (or last-good copy) read. The largest configuration the
// companion service may send is about 61 MiB (five imported pictures of 8 MiB as data URIs and
// 8 MiB for the rest), and real boards with imported pictures reach 52 MB; twice that leaves
// room to grow while a runaway file is still refused before it is held in memory.
inline constexpr std::size_t kMaxConfigFileBytes = std::size_t{128} << 20;

// N.last-good beside the configuration file.
std::filesystem::path last_good_config_path(const std::filesystem::path& config_path);

// Outcome of reading a whole file: the bytes, the file's absence, or another failure with the
// system's message ("Permission denied", "Is a directory"), "not a regular file: {path}" for a
// FIFO, device or socket, or "file is larger than the 128 MiB a configuration may hold: {path}".
struct FileRead {
  enum class Status { Ok, Missing, Failed };
  Status status = Status::Failed;
  std::string bytes;  // Ok
  std::string error;  // Failed
};
FileRead read_whole_file(const std::filesystem::path& path);

// True when `bytes` read, normalise and validate without a message. Logs nothing.
bool loads_cleanly(std::string_view bytes);

}  // namespace kavlon::config
