#pragma once
// The process-wide logger: one line per event on standard output,
//   2026-12-17T05:40:01.123456Z WARN message name=value name=value
// Modules are named after source folders ("kavlon::config", "kavlon::data", ...). The level
// filter comes from KAVLON_LOG: comma-separated "module=level" directives or a bare level
// (default "info"); a directive covers its sub-modules ("kavlon" covers "kavlon::config"),
// the longest matching one wins. Colour codes unless NO_COLOR is set to a non-empty value.
// Every line is flushed at once: the program may end with _exit.
// Control characters in messages and values are escaped, so one event is always one line.
// Thread-safe: workers may log.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavlon::log {

enum class Level { Off = 0, Error, Warn, Info, Debug, Trace };

struct Field {
  std::string_view name;
  std::string value;
  Field(std::string_view n, std::string v) : name(n), value(std::move(v)) {}
  Field(std::string_view n, std::string_view v) : name(n), value(v) {}
  Field(std::string_view n, const char* v) : name(n), value(v ? v : "") {}
  template <typename T>
    requires std::is_arithmetic_v<T>
  Field(std::string_view n, T v) : name(n), value(std::to_string(v)) {}
};

struct Directive {
  std::string module;  // empty: the bare default level
  Level level;
};

// Parses a filter text; unknown pieces are skipped. Exposed for tests.
std::vector<Directive> parse_filter(std::string_view text);
// The level in force for a module under the given directives.
Level level_for(const std::vector<Directive>& directives, std::string_view module);
// Formats one line without the trailing newline (exposed for tests).
std::string format_line(Level level, std::string_view message, std::initializer_list<Field> fields,
                        bool colour);

// Reads KAVLON_LOG and NO_COLOR and installs the logger. Safe to call more than once
// (tests call it after changing the environment).
void install();

bool enabled(std::string_view module, Level level);
void write(std::string_view module, Level level, std::string_view message,
           std::initializer_list<Field> fields = {});

inline void error(std::string_view module, std::string_view msg, std::initializer_list<Field> f = {}) {
  write(module, Level::Error, msg, f);
}
inline void warn(std::string_view module, std::string_view msg, std::initializer_list<Field> f = {}) {
  write(module, Level::Warn, msg, f);
}
inline void info(std::string_view module, std::string_view msg, std::initializer_list<Field> f = {}) {
  write(module, Level::Info, msg, f);
}
inline void debug(std::string_view module, std::string_view msg, std::initializer_list<Field> f = {}) {
  write(module, Level::Debug, msg, f);
}
inline void trace(std::string_view module, std::string_view msg, std::initializer_list<Field> f = {}) {
  write(module, Level::Trace, msg, f);
}

// Control characters (and DEL, and bytes that are not UTF-8) as visible escapes, as messages
// show outside values (base/shown_value.h), without a length limit.
std::string escape_control(std::string_view text);

}  // namespace kavlon::log
