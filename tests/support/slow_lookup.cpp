#include "support/slow_lookup.h"

#include <dlfcn.h>
#include <netdb.h>

#include <cassert>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string_view>

namespace kavlon::test {
namespace {

struct State {
  std::mutex mutex;
  std::condition_variable changed;
  bool active = false;
  std::chrono::milliseconds hang{0};
  std::uint64_t generation = 0;  // a new one ends the lookups hanging under the last
  int started = 0;
  int hanging = 0;
};

// Never destroyed: a lookup thread libcurl left to finish on its own may still be here while
// the program's statics are torn down.
State& state() {
  static State* s = new State;
  return *s;
}

bool is_loopback_name(std::string_view host) {
  return host == "localhost" || host == "::1" || host.starts_with("127.") || host.ends_with(".localhost");
}

// True when the lookup of `host` was made to hang (and is now to fail).
bool hang_if_slow(const char* host) {
  State& s = state();
  std::unique_lock lock(s.mutex);
  if (!s.active || host == nullptr || is_loopback_name(host)) return false;
  const std::uint64_t generation = s.generation;
  ++s.started;
  ++s.hanging;
  s.changed.notify_all();
  s.changed.wait_for(lock, s.hang, [&] { return s.generation != generation; });
  --s.hanging;
  s.changed.notify_all();
  return true;
}

}  // namespace

SlowLookup::SlowLookup(std::chrono::milliseconds hang) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  assert(!s.active && "one SlowLookup at a time");
  s.active = true;
  s.hang = hang;
  s.started = 0;
}

SlowLookup::~SlowLookup() {
  State& s = state();
  std::unique_lock lock(s.mutex);
  s.active = false;
  ++s.generation;
  s.changed.notify_all();
  s.changed.wait_for(lock, std::chrono::seconds(10), [&] { return s.hanging == 0; });
}

int SlowLookup::started() const {
  std::lock_guard lock(state().mutex);
  return state().started;
}

int SlowLookup::hanging() const {
  std::lock_guard lock(state().mutex);
  return state().hanging;
}

bool SlowLookup::wait_started(int n, std::chrono::milliseconds at_most) const {
  State& s = state();
  std::unique_lock lock(s.mutex);
  return s.changed.wait_for(lock, at_most, [&] { return s.started >= n; });
}

}  // namespace kavlon::test

// Takes the C library's place for the whole program (libcurl's lookup threads included); the
// next definition in line (the C library's, or the address sanitizer's in front of it) does
// every lookup that is not made to hang.
extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** res) {
  using Real = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
  if (kavlon::test::hang_if_slow(node)) return EAI_AGAIN;
  return real ? real(node, service, hints, res) : EAI_SYSTEM;
}
