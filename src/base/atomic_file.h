#pragma once
// The one way the program replaces a file it keeps (the configuration, its last-good copy, the
// weather cache): a crash or power loss at any moment leaves the old file or the new one, never
// a mix, and no other user can read the file at any moment (it may hold a credential).
//
// Each write goes through a temporary file of its own, hidden beside the target and named after
// its writer, ".{name}.{pid}-{start}-{16 hex digits}.tmp": the writing process's id, its start
// time in clock ticks after boot (which tells a later process given the same id apart, and
// which no change of the wall clock moves) and random digits (which tell this process's own
// writes apart). Two writers of one target never share a file: each renames only what it wrote
// in full, and the last rename wins.
//
// A write killed before its rename leaves its file behind, holding part of the new text. The
// next write of the same target removes every such file whose writer has ended (no process has
// its id, the one that has it started at another time, or it is a zombie), at once; one whose
// writer still runs, in this process or another, is never touched. A file whose writer cannot
// be told (the names of earlier versions, ".{name}.{16 hex digits}.tmp" and ".{name}.tmp", or a
// process whose start time cannot be read) is removed once this process has seen it unchanged
// for kLeftoverTempAge on its steady clock, so a clock set forward never makes a fresh file look
// old. Only these patterns are touched; a link found there is removed, never followed.
//
// Processes are told by the ids of this system's process table: writers of one folder in
// separate process-id namespaces (containers sharing it) are outside what this tells apart.
//
// Blocks on the disk, including two flushes: keep it off the frame loop where the file is
// written routinely. Any thread.

#include <chrono>
#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace kavlon {

// A leftover temporary file whose writer cannot be told is removed by a write once this
// process has seen it unchanged for this long (no write takes that long).
inline constexpr std::chrono::hours kLeftoverTempAge{1};

// Replaces `target` with `bytes`: a fresh temporary file is created beside it with
// O_EXCL|O_NOFOLLOW and mode 0600 (whatever the umask), written in full, fsync'd and renamed over
// `target`; then the folder is fsync'd. On a failure up to the rename, the temporary file is
// removed and `target` is as it was; the error is the failing step's system message
// ("Permission denied"). Once the rename has succeeded the new content is in place and the
// result is success (a failed flush of the folder is only logged).
Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

namespace detail {
// The cleaning each write does first, with `now` on the steady clock standing for the present,
// so that tests can let an hour pass. Best effort: failures are ignored.
void remove_leftover_temps(const std::filesystem::path& target, std::chrono::steady_clock::time_point now);
}  // namespace detail

}  // namespace kavlon
