/*
 * Runs normalize_runtime on a table of configurations and compares each result, as a whole, with
 * an expected one built from fresh defaults. Every case is then normalized a second time, which
 * must change nothing and log nothing. Log output is captured as text around each call, so a
 * silent case must give an empty string.
 */
#include "config/normalize.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "base/log.h"
#include "config/app_config.h"
#include "config/services.h"
#include "support/log_capture.h"

namespace kavlon::config {
namespace {

using test::capture_log;

// Both functions start from a default configuration, so after has to repeat each edit of before
// that should survive; whatever it leaves out is expected back at its default.
struct Case {
  const char* name;
  std::function<void(AppConfig&)> before;
  std::function<void(AppConfig&)> after;  // the expected changes
  bool warns;
};

TEST(Normalize, StepsAreIdempotentAndWarnOnlyWhenSwitchingWeatherOff) {
  ::setenv("NO_COLOR", "1", 1);
  ::unsetenv("KAVLON_LOG");
  // Log lines are compared as plain text, which colour codes would upset, so the environment is
  // settled before the log is installed.
  log::install();
  const std::string legacy(services::legacy_weather_user_agent);
  const std::string current(services::default_weather_user_agent);
  const auto none = [](AppConfig&) {};
  // Revisions below 2 rise to 2, but 7 is not lowered. The legacy agent is matched after trimming
  // and with its case respected, so the lower-cased one stays; its "set contact" then counts as no
  // contact and weather goes off, while "Set Contact" passes. A missing contact matters only while
  // weather is on.
  const Case cases[] = {
      {"revision 0", [](AppConfig& c) { c.config_revision = 0; }, [](AppConfig& c) { c.config_revision = 2; }, false},
      {"revision 1", [](AppConfig& c) { c.config_revision = 1; }, [](AppConfig& c) { c.config_revision = 2; }, false},
      {"revision 7 stays", [](AppConfig& c) { c.config_revision = 7; }, [](AppConfig& c) { c.config_revision = 7; }, false},
      {"legacy agent with blanks, weather on",
       [&](AppConfig& c) { c.weather.enabled = true; c.weather.user_agent = "  " + legacy + " \t"; },
       [&](AppConfig& c) { c.weather.enabled = true; c.weather.user_agent = current; }, false},
      {"legacy agent, weather off",
       [&](AppConfig& c) { c.weather.user_agent = legacy; }, [&](AppConfig& c) { c.weather.user_agent = current; }, false},
      {"lower-cased legacy agent is not replaced but has no contact",
       [&](AppConfig& c) { c.weather.enabled = true; c.weather.user_agent = "kavlon/0.1 (set contact in config.toml)"; },
       [&](AppConfig& c) { c.weather.user_agent = "kavlon/0.1 (set contact in config.toml)"; }, true},
      {"blank agent, weather on", [](AppConfig& c) { c.weather.enabled = true; c.weather.user_agent = "   "; },
       [](AppConfig& c) { c.weather.user_agent = "   "; }, true},
      {"empty agent, weather off", [](AppConfig& c) { c.weather.user_agent = ""; }, [](AppConfig& c) { c.weather.user_agent = ""; }, false},
      {"capitalised words are a contact", [](AppConfig& c) { c.weather.enabled = true; c.weather.user_agent = "Board (Set Contact)"; },
       [](AppConfig& c) { c.weather.enabled = true; c.weather.user_agent = "Board (Set Contact)"; }, false},
      {"retired Kotel video moves to the preset",
       [](AppConfig& c) {
         // Autoplay and the frame rate are moved off their defaults to show that the switch to the
         // preset leaves them alone.
         c.experimental.web_embed_url = " https://video.example/watch?v=" + std::string(services::retired_kotel_video_id) + " ";
         c.experimental.web_embed_autoplay = false;
         c.experimental.native_inline_fps = 3;
       },
       [](AppConfig& c) {
         c.experimental.web_embed_preset = WebEmbedPreset::kotel;
         c.experimental.web_embed_url = std::string(services::kotel_url);
         c.experimental.web_embed_kind = WebEmbedKind::iframe;
         c.experimental.web_embed_autoplay = false;
         c.experimental.native_inline_fps = 3;
       }, false},
      {"live 770 address stays", none, none, false},
      {"custom and empty addresses stay",
       [](AppConfig& c) { c.experimental.web_embed_url = ""; c.experimental.web_embed_preset = WebEmbedPreset::custom; },
       [](AppConfig& c) { c.experimental.web_embed_url = ""; c.experimental.web_embed_preset = WebEmbedPreset::custom; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppConfig config, expected;
    c.before(config);
    c.after(expected);
    const std::string first = capture_log([&] { config.normalize_runtime(); });
    EXPECT_EQ(config, expected);
    if (c.warns) {
      // The line feed in the searched text shows that nothing follows the message on its line.
      EXPECT_NE(first.find("WARN disabling weather until a real operator contact is configured in its User-Agent\n"),
                std::string::npos) << first;
      // The first line feed must also be the last character, so there is exactly one line. For
      // empty text both sides would be the largest size_t and match, so the check above is the one
      // that demands the message.
      EXPECT_EQ(first.find('\n'), first.size() - 1) << "one event only";
    } else {
      EXPECT_EQ(first, "");
    }
    // A case that warned stays silent now because the first run left weather off, even though the
    // agent text itself was not changed.
    const std::string second = capture_log([&] { config.normalize_runtime(); });
    EXPECT_EQ(config, expected);
    EXPECT_EQ(second, "");
  }
}

}  // namespace
}  // namespace kavlon::config
