#pragma once
// The one way the program replaces a file it keeps (the configuration, its last-good copy, the
// weather cache): a crash or power loss at any moment leaves the old file or the new one, never
// a mix, and no other user can read the file at any moment (it may hold a credential).
//
// Blocks on the disk, including two flushes: keep it off the frame loop where the file is
// written routinely. Any thread; two writers of the same target must not overlap.

#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace kavlon {

// Replaces `target` with `bytes` through `temp` (same folder): any earlier `temp` is removed, a
// fresh one is created with O_EXCL|O_NOFOLLOW and mode 0600 (whatever the umask), written in
// full, fsync'd, renamed over `target`, and the folder is fsync'd. On failure the temporary file
// is removed and `target` is as it was (unless the failure was the folder flush after the
// rename). The error is the failing step's system message ("Permission denied").
Result<void> write_file_atomically(const std::filesystem::path& target, const std::filesystem::path& temp,
                                   std::string_view bytes);

}  // namespace kavlon
