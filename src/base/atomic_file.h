#pragma once
// The one way the program replaces a file it keeps (the configuration, its last-good copy, the
// weather cache): a crash or power loss at any moment leaves the old file or the new one, never
// a mix, and no other user can read the file at any moment (it may hold a credential).
//
// Each write goes through a temporary file of its own, hidden beside the target
// (".{name}.{16 hex digits}.tmp"), so two writers of one target never share one: each renames
// only what it wrote in full, and the last rename wins. Such a file left by a crash is removed
// by a later write of the same target once it is an hour old (no write takes that long), so
// they never pile up.
//
// Blocks on the disk, including two flushes: keep it off the frame loop where the file is
// written routinely. Any thread.

#include <chrono>
#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace kavlon {

// A leftover temporary file of a target older than this is removed by the next write.
inline constexpr std::chrono::hours kLeftoverTempAge{1};

// Replaces `target` with `bytes`: a fresh temporary file is created beside it with
// O_EXCL|O_NOFOLLOW and mode 0600 (whatever the umask), written in full, fsync'd and renamed over
// `target`; then the folder is fsync'd. On a failure up to the rename, the temporary file is
// removed and `target` is as it was; the error is the failing step's system message
// ("Permission denied"). Once the rename has succeeded the new content is in place and the
// result is success (a failed flush of the folder is only logged).
Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace kavlon
