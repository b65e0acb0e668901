#pragma once
// Keeps a warning that the per-second build would repeat (every second, or at every 5-second
// file check) from flooding the log on a board that writes to an SD card: the warning is
// logged once per distinct key (a path with its error, a refused text) until the key changes
// or the condition clears. Frame-loop only.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace kavlon::data {

class LogOnce {
 public:
  // True when `key` differs from the key last let through; remembers it.
  bool should_log(std::string_view key) {
    std::size_t h = std::hash<std::string_view>{}(key);
    if (last_ && *last_ == h) return false;
    last_ = h;
    return true;
  }
  // The condition is gone: its next appearance is logged again.
  void clear() { last_.reset(); }

 private:
  std::optional<std::size_t> last_;
};

}  // namespace kavlon::data
