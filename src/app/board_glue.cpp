#include "app/board_glue.h"

#include "data/config_provider.h"
#include "data/sample_provider.h"

namespace kavlon::app {

std::unique_ptr<data::DataProvider> make_board_provider(const config::AppConfig& config,
                                                        const std::filesystem::path& config_path) {
  if (config.sample_mode) return std::make_unique<data::SampleProvider>();
  return std::make_unique<data::ConfigProvider>(config.clone(), config_path);
}

void attach_board(AppHooks& hooks, gui::Context&) {
  hooks.make_provider = make_board_provider;
  // FIXME: ui::install_fonts, ui::install_style and ui::render are attached here as soon as
  // the board painter exists; until then the window shows no board.
}

}  // namespace kavlon::app
