#pragma once
// What the tests that talk to the fake companion service share.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include "base/channel.h"
#include "base/jobs.h"
#include "base/result.h"
#include "support/fake_companion.h"
#include "support/scoped_env.h"

namespace kavlon::remote {

// The service is on loopback; a proxy from the environment must not take the requests.
inline const bool kNoProxy = [] {
  for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) {
    ::unsetenv(name);
  }
  return true;
}();

// A registered protocol-2 token of 44 bytes.
inline const std::string kToken = "board-token-0123456789-0123456789-0123456789";

// The one message a worker sends (through its Receiver or its Job); a failure of the test when
// none comes within 15 s.
template <typename Source, typename T = std::remove_cvref_t<decltype(*std::declval<Source&>().try_recv())>>
std::optional<T> wait_for_message(Source& rx) {
  using namespace std::chrono_literals;
  for (int i = 0; i < 3000; ++i) {
    auto message = rx.try_recv();
    if (message) return std::move(message).value();
    if (message.error() == RecvError::Disconnected) break;
    std::this_thread::sleep_for(5ms);
  }
  ADD_FAILURE() << "no message from the worker";
  return std::nullopt;
}

class CompanionTest : public testing::Test {
 protected:
  CompanionTest() { fake_.add_token(kToken, "board-1"); }

  test::FakeCompanion fake_;
  test::ScopedEnv trust_{"SSL_CERT_FILE", fake_.ca_file().c_str()};
  JobOwner jobs_;  // the workers a test starts itself; stopped before the service goes
};

}  // namespace kavlon::remote
