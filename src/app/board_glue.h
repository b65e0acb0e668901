#pragma once
// Connects the application object to the display data engine and the board painter.

#include "app/kavlon_app.h"
#include "gui/context.h"

namespace kavlon::app {

// SampleProvider when sample_mode is set, else a ConfigProvider over a copy of the configuration.
std::unique_ptr<data::DataProvider> make_board_provider(const config::AppConfig& config,
                                                        const std::filesystem::path& config_path);

// Fills the provider, fonts-and-style and painter hooks, and names `ctx` as the context the
// application's own windows and overlays draw into.
void attach_board(AppHooks& hooks, gui::Context& ctx);

}  // namespace kavlon::app
