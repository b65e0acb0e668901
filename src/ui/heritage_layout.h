#pragma once
// The heritage date and clock cards and the clock detail lines shared with the masthead:
// texts, sizes and shapes, computed without a frame.

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "data/display_data.h"
#include "gui/geometry.h"
#include "ui/theme.h"

namespace kavlon::ui {

// "{holiday} • {parsha}", the one that is set, or empty (both trimmed).
std::string date_heading_he(const data::DisplayData& data);

// One detail line: logical text (drawn in visual order), colour, size and its box.
struct DetailLine {
  std::string text;
  gui::Color color;
  float size = 0;
  gui::Rect box;
};

// The clock detail lines for `area` at scale s: the Hebrew weekday always, the Shema
// countdown when `show_countdown` and present, then the Mevarchim, Shabbat-end, candle-
// lighting, Pirkei Avot and Rosh Chodesh lines that are not blank; equal rows share the height.
std::vector<DetailLine> compute_clock_detail_lines(const data::DisplayData& data, bool show_countdown, float s,
                                                   gui::Rect area, const ThemePalette& palette);

// The countdown line's red, the same in every theme: light enough to read at 4.5:1 on each
// theme's feature fill (forest's green is the darkest for it).
inline constexpr gui::Color kDetailCountdownColor{255, 127, 115, 255};

// "סזק"ש בעוד MM:SS" (logical order); minutes may exceed 59.
std::string compute_detail_countdown_text(std::chrono::seconds countdown);

// The painted clock card in `cell`: body, two peaks, the band between them, the clock text
// and the detail area.
struct ClockShapes {
  gui::Rect body;
  std::array<gui::Vec2, 3> left_peak;
  std::array<gui::Vec2, 3> right_peak;
  std::array<gui::Vec2, 4> band;
  gui::Vec2 clock_center;
  float clock_size = 0;
  gui::Rect detail_area;
};
ClockShapes compute_clock_shapes(gui::Rect cell, float s);

// The date card's three rows in its body `area`: heading, Hebrew date, civil date.
struct DateCardRows {
  float gap = 0;
  float row_height = 0;
  std::array<float, 3> sizes{};
  std::array<gui::Rect, 3> boxes;
};
// `heading_width(size)` measures the heading's visual form on one line.
DateCardRows compute_date_card_rows(gui::Rect area, float s, const std::function<float(float)>& heading_width);

}  // namespace kavlon::ui
