#include "base/jobs.h"

namespace kavlon {

void JobOwner::request_stop_all() {
  for (Thread& t : threads_) t.stop.request_stop();
}

void JobOwner::stop_and_join() {
  request_stop_all();
  for (Thread& t : threads_) {
    if (t.thread.joinable()) t.thread.join();
  }
  threads_.clear();
}

void JobOwner::reap() {
  for (auto it = threads_.begin(); it != threads_.end();) {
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
