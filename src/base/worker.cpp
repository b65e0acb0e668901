#include "base/worker.h"

#include "base/log.h"

namespace kavlon::detail {

void log_worker_failure(std::string_view job, std::string_view what) noexcept {
  try {
    log::error("kavlon::base", "worker ended by an exception", {{"job", job}, {"error", what}});
  } catch (...) {
    // Nothing left to report with; the point is that the thread ends quietly.
  }
}

std::string worker_exception_text(std::string_view what) {
  return "unexpected error: " + std::string(what);
}

}  // namespace kavlon::detail
