/*
 * Turns SDL and ALSA messages into entries of the program's logger, through two callbacks that
 * route_platform_logs() hands to the libraries.
 */
#include "gui/platform_log.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/log.h"

namespace kavlon::gui {
namespace {

void sdl_output(void*, int category, SDL_LogPriority priority, const char* message) {
  log::Level level = log::Level::Info;
  switch (priority) {
    case SDL_LOG_PRIORITY_VERBOSE:
      level = log::Level::Trace;
      break;
    case SDL_LOG_PRIORITY_DEBUG:
      level = log::Level::Debug;
      break;
    case SDL_LOG_PRIORITY_INFO:
      level = log::Level::Info;
      break;
    case SDL_LOG_PRIORITY_WARN:
      level = log::Level::Warn;
      break;
    // Takes SDL's ERROR and CRITICAL, and any priority not listed above.
    default:
      level = log::Level::Error;
      break;
  }
  log::write("kavlon::sdl", level, message ? message : "", {{"category", category}});
}

// ALSA reports every probe failure of a board without a sound card; an absent device is
// normal here, so these go out at DEBUG.
void alsa_output(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  // Checked first, so that a disabled level costs no formatting.
  if (!log::enabled("kavlon::alsa", log::Level::Debug)) return;
  char buf[1024];
  va_list args;
  va_start(args, fmt);
  // Cuts a message to 1023 characters plus the terminator; the error text is appended afterwards
  // and is not cut.
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  std::string message = buf;
  // An err of 0 carries no error code, so nothing is appended.
  if (err != 0) message += std::string(": ") + snd_strerror(err);
  log::debug("kavlon::alsa", message,
             {{"file", file ? file : ""}, {"line", line}, {"function", function ? function : ""}});
}

}  // namespace

void route_platform_logs() {
  SDL_LogSetOutputFunction(sdl_output, nullptr);
  snd_lib_error_set_handler(alsa_output);
}

}  // namespace kavlon::gui
