/*
 * Exercises logging from the environment to the printed line: filter directives are parsed and
 * matched to module names, events become one line of text, and NO_COLOR decides about colour. The
 * pure steps, such as format_line, parse_filter and level_for, are called directly with their
 * inputs. The remaining tests set environment variables through EnvGuard, then call install(),
 * then log or ask enabled(). That order matters, because the guard's constructor changes only the
 * environment and leaves the logger to the test.
 */
#include "base/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

using namespace kavlon::log;

namespace {

// Holds one environment variable at a given value for a scope, then puts back what was there. The
// name is kept as a bare pointer, so it must outlive the guard; string literals do.
class EnvGuard {
 public:
  EnvGuard(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv runs, since that call may invalidate the pointer
    // getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    // Null removes the variable, while "" sets it to an empty value. The colour test needs that
    // difference.
    if (value) setenv(name, value, 1); else unsetenv(name);
  }
  ~EnvGuard() {
    if (old_) setenv(name_, old_->c_str(), 1); else unsetenv(name_);
    // Runs after the variable is restored. With two guards the later one is destroyed first, so
    // only the last install() sees both old values back.
    install();
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(Log, LineFormatWithoutColour) {
  EnvGuard colour("NO_COLOR", "1");
  EnvGuard filter("KAVLON_LOG", nullptr);
  install();
  testing::internal::CaptureStdout();
  warn("kavlon::config", "message", {{"key", "value"}});
  std::string out = testing::internal::GetCapturedStdout();
  // regex_match has to cover the whole output, so a second line or a colour escape would fail. The
  // module name is not part of the line.
  EXPECT_TRUE(std::regex_match(out, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z WARN message key=value\n)")))
      << out;
}

TEST(Log, ColourUnlessNoColorIsNonEmpty) {
  EXPECT_NE(format_line(Level::Error, "m", {}, true).find("\x1b["), std::string::npos);
  EXPECT_EQ(format_line(Level::Error, "m", {}, false).find("\x1b["), std::string::npos);
  // An empty NO_COLOR counts as not set. Colour also stays on although stdout is captured here and
  // is no terminal.
  EnvGuard colour("NO_COLOR", "");
  install();
  testing::internal::CaptureStdout();
  error("kavlon", "m");
  EXPECT_NE(testing::internal::GetCapturedStdout().find("\x1b["), std::string::npos);
}

// The longest matching module wins wherever it stands in the list, and a match must end at a "::"
// boundary: kavlon::configx is not under kavlon::config and falls to the bare "warn". An unknown
// level such as "bogus" leaves the default, Info.
TEST(Log, FilterDirectives) {
  struct Case {
    const char* filter;
    const char* module;
    Level expected;
  } cases[] = {
      {"", "kavlon::data", Level::Info},
      {"kavlon::config=debug,warn", "kavlon::config", Level::Debug},
      {"kavlon::config=debug,warn", "kavlon::config::toml", Level::Debug},
      {"kavlon::config=debug,warn", "kavlon::data", Level::Warn},
      {"kavlon::config=debug,warn", "kavlon::configx", Level::Warn},
      {"kavlon=trace", "kavlon::config", Level::Trace},
      {"kavlon=error,kavlon::config=debug", "kavlon::config", Level::Debug},
      {"kavlon::config=debug,kavlon=error", "kavlon::config", Level::Debug},
      {"kavlon::config=debug,kavlon=error", "kavlon::ui", Level::Error},
      {"debug", "anything", Level::Debug},
      {" kavlon = WARN ", "kavlon::app", Level::Warn},
      {"kavlon=bogus", "kavlon", Level::Info},
      {"off", "kavlon", Level::Off},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(level_for(parse_filter(c.filter), c.module), c.expected) << c.filter << " / " << c.module;
  }
}

TEST(Log, EnvironmentFilterEnablesDebugOnlyThere) {
  EnvGuard filter("KAVLON_LOG", "kavlon::config=debug,warn");
  install();
  EXPECT_TRUE(enabled("kavlon::config", Level::Debug));
  EXPECT_FALSE(enabled("kavlon::data", Level::Debug));
  // The bare "warn" replaces the default Info for modules without a directive of their own.
  EXPECT_FALSE(enabled("kavlon::data", Level::Info));
  EXPECT_TRUE(enabled("kavlon::data", Level::Warn));
}

TEST(Log, ControlCharactersAreEscapedSoAnEventIsOneLine) {
  std::string line = format_line(Level::Info, "a\nb\x1b[31m", {{"body", "x\r\ty\x7f"}}, false);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find("a\\nb\\x1b[31m body=x\\r\\ty\\x7f"), std::string::npos) << line;
  // Hebrew letters are bytes above 0x7F and have to pass through unchanged.
  EXPECT_EQ(escape_control("שלום ok"), "שלום ok");
}
