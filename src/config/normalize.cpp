/*
 * Updates a loaded configuration in place. normalize_quietly makes the changes and returns whether
 * it switched the forecast off; normalize_runtime calls it and logs that one case.
 */
#include "config/normalize.h"

#include "base/log.h"
#include "base/white_space.h"
#include "config/app_config.h"

namespace kavlon::config {

bool normalize_quietly(AppConfig& config) {
  if (config.config_revision < 2) config.config_revision = 2;

  WeatherConfig& weather = config.weather;
  if (trim_white_space(weather.user_agent) == services::legacy_weather_user_agent) {
    weather.user_agent = std::string(services::default_weather_user_agent);
  }

  bool weather_switched_off = false;
  // Runs after the replacement above, so a legacy User-Agent is judged by its new value. A
  // forecast already off is left alone and not reported.
  if (weather.enabled && (is_blank(weather.user_agent) ||
                          weather.user_agent.find("set contact") != std::string::npos)) {
    weather.enabled = false;
    weather_switched_off = true;
  }

  if (is_retired_kotel_url(config.experimental.web_embed_url)) {
    config.experimental.apply_preset(WebEmbedPreset::kotel);
  }
  return weather_switched_off;
}

void AppConfig::normalize_runtime() {
  if (normalize_quietly(*this)) log::warn("kavlon::config", weather_disabled_message);
}

}  // namespace kavlon::config
