#pragma once
// Captures what the logger writes (it writes to standard output) while a test runs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "base/log.h"

namespace kavlon::test {

// Log lines written while alive, without colour codes.
class LogCapture {
 public:
  LogCapture() {
    ::setenv("NO_COLOR", "1", 1);
    log::install();
    testing::internal::CaptureStdout();
  }
  std::string text() {
    if (!done_) {
      text_ = testing::internal::GetCapturedStdout();
      done_ = true;
    }
    return text_;
  }
  ~LogCapture() { text(); }

 private:
  bool done_ = false;
  std::string text_;
};

// The log lines that `f` writes.
inline std::string capture_log(const std::function<void()>& f) {
  LogCapture capture;
  f();
  return capture.text();
}

}  // namespace kavlon::test
