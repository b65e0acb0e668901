#pragma once
// Test helpers that change an environment variable for one scope and put the old value back.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace kavlon::test {

class ScopedEnv {
 public:
  // nullptr unsets the variable for the scope.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value) ::setenv(name, value, 1); else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (saved_) ::setenv(name_.c_str(), saved_->c_str(), 1); else ::unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// Pins the system zone (TZ) for one scope; the C library re-reads it on both ends.
class ScopedTz {
 public:
  explicit ScopedTz(const char* tz) { env_.emplace("TZ", tz); ::tzset(); }
  ~ScopedTz() {
    env_.reset();
    ::tzset();
  }

 private:
  std::optional<ScopedEnv> env_;
};

}  // namespace kavlon::test
