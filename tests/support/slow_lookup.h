#pragma once
// Name lookups that hang, as under a resolver whose server does not answer: a kiosk whose
// network is down. A program that uses SlowLookup has getaddrinfo interposed (slow_lookup.cpp):
// while a SlowLookup is alive, a lookup of any name but a loopback one ("localhost",
// "127.0.0.1", "::1", ...) waits until `hang` has passed or the SlowLookup goes, whichever
// comes first, then fails as a lookup that timed out (EAI_AGAIN). Loopback names, and every
// name while no SlowLookup is alive, are looked up by the C library as usual, so the loopback
// servers of the other tests are unaffected.
//
// One SlowLookup at a time. Its destructor ends the hanging lookups and waits until they have
// left (libcurl's lookup threads, left to finish on their own, are then gone too).

#include <chrono>

namespace kavlon::test {

class SlowLookup {
 public:
  explicit SlowLookup(std::chrono::milliseconds hang);
  ~SlowLookup();
  SlowLookup(const SlowLookup&) = delete;
  SlowLookup& operator=(const SlowLookup&) = delete;

  // Lookups that began to hang since this was made.
  int started() const;
  // Lookups hanging now.
  int hanging() const;
  // Waits (a test only) until started() reaches `n` or `at_most` passes; true when it did.
  bool wait_started(int n, std::chrono::milliseconds at_most = std::chrono::seconds(20)) const;
};

}  // namespace kavlon::test
