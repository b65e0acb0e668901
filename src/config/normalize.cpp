#include "config/normalize.h"

#include "base/log.h"
#include "config/app_config.h"
#include "config/time_of_day.h"

namespace kavlon::config {

void AppConfig::normalize_runtime() {
  if (config_revision < 2) config_revision = 2;

  if (trim_white_space(weather.user_agent) == services::legacy_weather_user_agent) {
    weather.user_agent = std::string(services::default_weather_user_agent);
  }

  if (weather.enabled && (is_blank(weather.user_agent) ||
                          weather.user_agent.find("set contact") != std::string::npos)) {
    log::warn("kavlon::config", weather_disabled_message);
    weather.enabled = false;
  }

  if (is_retired_kotel_url(experimental.web_embed_url)) {
    experimental.apply_preset(WebEmbedPreset::kotel);
  }
}

}  // namespace kavlon::config
