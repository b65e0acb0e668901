#pragma once
// Normalisation: AppConfig::normalize_runtime (declared in config/app_config.h, defined in
// normalize.cpp) brings every configuration read from outside the running program (the file,
// its last-good copy, a pasted text, a received configuration) up to date before it is
// validated. It changes the record in place, never fails, and a second run changes nothing.
//
// Steps, in order:
//   1. a layout revision of 0 or 1 becomes 2;
//   2. the legacy weather User-Agent (trimmed, exact) becomes the current default;
//   3. with the forecast on and a User-Agent that is blank or still says "set contact", the
//      forecast is switched off with one WARN on kavlon::config (the text below);
//   4. a stream address of the retired Kotel video moves to the Kotel preset (preset, address
//      and kind only; the embedding switch and every other setting stay).

#include <string_view>

namespace kavlon::config {

struct AppConfig;

// The four steps without the log event; true when step 3 switched the forecast off (the
// caller decides whether to report it). normalize_runtime is this plus the WARN. Storage uses
// it to judge whether a file on disk loads cleanly without logging on the way.
bool normalize_quietly(AppConfig& config);

inline constexpr std::string_view weather_disabled_message =
    "disabling weather until a real operator contact is configured in its User-Agent";

}  // namespace kavlon::config
