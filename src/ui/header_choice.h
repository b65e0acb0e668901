#pragma once
// Which card a replaceable board place shows, in the board's order of precedence: the
// donations card first, then (where the place allows it) the switched-off notice, then the
// live panel, then the place's own card. Pure.

#include <array>
#include <string_view>

#include "config/app_config.h"
#include "gui/geometry.h"

namespace kavlon::ui {

enum class PlaceCard { donations, disabled_notice, live_panel, own_card };

// The header row's Hebrew Hayom Yom place (right cell), in every theme.
PlaceCard choose_header_right(const config::PaymentsConfig& payments, const config::ExperimentalConfig& experimental);

// The live panel's title for the preset found in its address: "770 LIVE" / "770 חי",
// "KOTEL LIVE" / "הכותל חי", "LIVE STREAM" / "שידור חי".
std::string_view live_panel_title(config::WebEmbedPreset preset, bool english);

// The header row's three cells, `gap` apart: heritage 0.30 / remainder / 0.23 of the row;
// otherwise the masthead (the row less its 3-point frame margin) 0.24 / remainder / 0.27.
std::array<gui::Rect, 3> compute_header_cells(gui::Rect row, bool heritage, float gap);

// The masthead frame's rectangle: the row less 3 points on every side.
gui::Rect compute_masthead_frame(gui::Rect row);

// Where the display controls may rest over a board of `window` points without hiding any of
// its text: the top of the header row's right card, from the card's middle to the inner edge of
// its text, inside its frame (clear of a rounded corner) and above its first line of body text,
// in the heritage look and in the masthead alike.
gui::Rect compute_controls_corner(gui::Vec2 window);

}  // namespace kavlon::ui
