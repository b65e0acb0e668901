/*
 * Filters log events by module and writes each accepted one as a single line to standard output.
 * The settings live in a shared State that is replaced as a whole: install() builds a new one from
 * the environment, and state() creates a default on first use, so logging works before install().
 * write() takes one snapshot, so its filter and colour choice come from the same settings even if
 * install() runs meanwhile. Levels are decided here; spdlog only carries the finished line.
 */
#include "base/log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>

#include "base/ascii.h"
#include "base/shown_value.h"
#include "base/white_space.h"

namespace kavlon::log {
namespace {

struct State {
  std::vector<Directive> directives{{"", Level::Info}};
  bool colour = true;
  std::shared_ptr<spdlog::logger> sink;
};

// Replaced whole by install(); readers take a copy of the pointer.
std::shared_ptr<const State> g_state;
// Guards the pointer, not the State behind it, which is const once published.
std::mutex g_state_mutex;

std::shared_ptr<const State> state() {
  std::lock_guard lock(g_state_mutex);
  if (!g_state) {
    auto s = std::make_shared<State>();
    s->sink = std::make_shared<spdlog::logger>("kavlon", std::make_shared<spdlog::sinks::stdout_sink_mt>());
    // Prints the message alone, as format_line() has already added time and level.
    s->sink->set_pattern("%v");
    s->sink->set_level(spdlog::level::trace);
    // Flushes after every line, so the last lines before a crash are not left in a buffer.
    s->sink->flush_on(spdlog::level::trace);
    g_state = s;
  }
  return g_state;
}

std::optional<Level> parse_level(std::string_view s) {
  const std::string lower = ascii_lower(s);
  if (lower == "off") return Level::Off;
  if (lower == "error") return Level::Error;
  if (lower == "warn" || lower == "warning") return Level::Warn;
  if (lower == "info") return Level::Info;
  if (lower == "debug") return Level::Debug;
  if (lower == "trace") return Level::Trace;
  return std::nullopt;
}

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
    case Level::Off: break;
  }
  return "OFF";
}

std::string_view level_colour(Level level) {
  switch (level) {
    case Level::Error: return "\x1b[31m";
    case Level::Warn: return "\x1b[33m";
    case Level::Info: return "\x1b[32m";
    case Level::Debug: return "\x1b[34m";
    case Level::Trace: return "\x1b[35m";
    case Level::Off: break;
  }
  return "";
}

// "kavlon::base" covers itself and "kavlon::base::x", but not "kavlon::basement": what follows the
// directive must start with "::".
bool covers(std::string_view directive, std::string_view module) {
  if (module.size() < directive.size() || module.substr(0, directive.size()) != directive) return false;
  return module.size() == directive.size() || module.substr(directive.size()).starts_with("::");
}

}  // namespace

// Unusable pieces are dropped without an error. "warn, kavlon::base=debug, x=loud" gives Warn for
// everything and Debug for kavlon::base; "x=loud" goes because its level is unknown.
std::vector<Directive> parse_filter(std::string_view text) {
  std::vector<Directive> out;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view piece = trim_ascii_white_space(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    if (piece.empty()) continue;
    size_t eq = piece.find('=');
    if (eq == std::string_view::npos) {
      if (auto level = parse_level(piece)) {
        out.push_back({"", *level});
      } else {
        // A bare module name enables everything for it, as filter syntaxes usually do.
        out.push_back({std::string(piece), Level::Trace});
      }
      continue;
    }
    auto level = parse_level(trim_ascii_white_space(piece.substr(eq + 1)));
    std::string_view module = trim_ascii_white_space(piece.substr(0, eq));
    if (level && !module.empty()) out.push_back({std::string(module), *level});
  }
  return out;
}

// The longest covering module wins, and the later one on a tie. With
// "warn,kavlon=info,kavlon::base=debug", kavlon::base::x gets Debug, kavlon::net gets Info and
// other modules Warn. Without a bare level the rest stay at Info.
Level level_for(const std::vector<Directive>& directives, std::string_view module) {
  Level level = Level::Info;
  for (const auto& d : directives)
    if (d.module.empty()) level = d.level;
  size_t best = 0;
  bool matched = false;
  for (const auto& d : directives) {
    if (!d.module.empty() && covers(d.module, module) && (!matched || d.module.size() >= best)) {
      best = d.module.size();
      matched = true;
      level = d.level;
    }
  }
  return level;
}

std::string escape_control(std::string_view text) { return shown_value(text, kWholeValue); }

std::string format_line(Level level, std::string_view message, std::initializer_list<Field> fields,
                        bool colour) {
  using namespace std::chrono;
  auto now = system_clock::now();
  auto micros = duration_cast<microseconds>(now.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(micros / 1000000);
  long frac = static_cast<long>(micros % 1000000);
  // Division truncates toward zero, so a clock before 1970 leaves a negative remainder: -1
  // microsecond becomes second -1 with fraction 999999.
  if (frac < 0) {
    frac += 1000000;
    --secs;
  }
  std::tm tm{};
  // Fills the local `tm`, where gmtime() would share one buffer between threads.
  gmtime_r(&secs, &tm);
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%06ldZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, frac);
  std::string line = stamp;
  line += ' ';
  if (colour) {
    line += level_colour(level);
    line += level_name(level);
    line += "\x1b[0m";
  } else {
    line += level_name(level);
  }
  line += ' ';
  line += escape_control(message);
  for (const auto& f : fields) {
    line += ' ';
    line += escape_control(f.name);
    line += '=';
    line += escape_control(f.value);
  }
  return line;
}

void install() {
  auto s = std::make_shared<State>();
  const char* filter = std::getenv("KAVLON_LOG");
  if (filter && *filter) {
    auto parsed = parse_filter(filter);
    // A filter with no usable piece leaves the default, Info for all modules.
    if (!parsed.empty()) s->directives = std::move(parsed);
  }
  const char* no_colour = std::getenv("NO_COLOR");
  // NO_COLOR set to an empty text counts as not set.
  s->colour = !(no_colour && *no_colour);
  // Must stay above the lock: state() takes the same mutex, which is not recursive, so calling it
  // below would deadlock. Reusing the sink keeps one logger throughout.
  s->sink = state()->sink;
  std::lock_guard lock(g_state_mutex);
  g_state = s;
}

bool enabled(std::string_view module, Level level) {
  // Off is a threshold, not a level an event can have.
  if (level == Level::Off) return false;
  auto s = state();
  // Relies on Level's numbers rising with detail: under Warn an Error passes and an Info does not.
  return static_cast<int>(level) <= static_cast<int>(level_for(s->directives, module));
}

void write(std::string_view module, Level level, std::string_view message, std::initializer_list<Field> fields) {
  auto s = state();
  if (level == Level::Off ||
      static_cast<int>(level) > static_cast<int>(level_for(s->directives, module)))
    return;
  std::string line = format_line(level, message, fields, s->colour);
  // Sent as info whatever its level, since the sink accepts everything from trace up and the line
  // names its own level.
  s->sink->info(line);
}

}  // namespace kavlon::log
