/*
 * Stops, joins and hands over the threads a JobOwner holds, and logs what escapes their bodies. A
 * thread leaves the list only once it is joined or moved to an heir.
 */
#include "base/jobs.h"

#include "base/log.h"

namespace kavlon {

namespace detail {

void log_worker_failure(std::string_view job, std::string_view what) noexcept {
  try {
    log::error("kavlon::base", "worker ended by an exception", {{"job", job}, {"error", what}});
  } catch (...) {
    // Nothing left to report with; the point is that the thread ends quietly.
  }
}

std::string worker_exception_text(std::string_view what) { return "unexpected error: " + std::string(what); }

}  // namespace detail

void JobOwner::request_stop_all() {
  for (Thread& t : threads_) t.stop.request_stop();
}

void JobOwner::stop_and_join() {
  // All jobs are asked before the first join, so they wind down side by side.
  request_stop_all();
  for (Thread& t : threads_) {
    if (t.thread.joinable()) t.thread.join();
  }
  threads_.clear();
}

void JobOwner::hand_over_to(JobOwner& heir) {
  request_stop_all();
  reap();
  // Splicing moves the nodes without allocating; a list must not be spliced whole into itself.
  if (&heir != this) heir.threads_.splice(heir.threads_.end(), threads_);
}

void JobOwner::reap() {
  for (auto it = threads_.begin(); it != threads_.end();) {
    // Pairs with the release store spawn() makes after the body returns.
    if (it->done->load(std::memory_order_acquire)) {
      if (it->thread.joinable()) it->thread.join();  // its body has returned: no wait
      it = threads_.erase(it);
    } else {
      ++it;
    }
  }
}

std::size_t JobOwner::running() const {
  std::size_t n = 0;
  for (const Thread& t : threads_) n += t.done->load(std::memory_order_acquire) ? 0 : 1;
  return n;
}

}  // namespace kavlon
