#pragma once
// Which card a replaceable board place shows, in the board's order of precedence: the
// donations card first, then (where the place allows it) the switched-off notice, then the
// live panel, then the place's own card. Pure.

#include <string_view>

#include "config/app_config.h"

namespace kavlon::ui {

enum class PlaceCard { donations, disabled_notice, live_panel, own_card };

// The header row's Hebrew Hayom Yom place (right cell), in every theme.
PlaceCard choose_header_right(const config::PaymentsConfig& payments, const config::ExperimentalConfig& experimental);

// The live panel's title for the preset found in its address: "770 LIVE" / "770 חי",
// "KOTEL LIVE" / "הכותל חי", "LIVE STREAM" / "שידור חי".
std::string_view live_panel_title(config::WebEmbedPreset preset, bool english);

}  // namespace kavlon::ui
