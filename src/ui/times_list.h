#pragma once
// Rows of a times list (zmanim, tefillos, shiurim): one text size for the whole list so that
// the rows fill the height and the widest label fits beside the widest time; the next row
// highlighted by a band. Pure: the painter walks ListBody::rows.

#include <optional>
#include <string>
#include <vector>

#include "data/display_data.h"
#include "gui/geometry.h"
#include "ui/header_fit.h"

namespace kavlon::ui {

struct ListRowDraw {
  bool highlight = false;
  std::optional<gui::Rect> band;  // highlighted rows: colour 11, radius 6
  std::string time;               // as stored, monospace family
  gui::Vec2 time_pos;             // top left
  std::string label;              // as drawn (visual order for Hebrew-block labels)
  gui::Vec2 label_pos;            // top left
};

struct ListBody {
  gui::Rect area;
  float row_height = 0;
  float size = 0;        // f, for times and labels alike
  float time_width = 0;  // tw, the widest time at f
  std::vector<ListRowDraw> rows;
};

inline constexpr float kListBandRadius = 6.0f;

// The rows of `rows` in `area` at scale s. An empty list gives no rows (and takes no space).
ListBody compute_list_body(const std::vector<data::TimeLabel>& rows, gui::Rect area, float s,
                           const SizedMeasureFn& measure);

}  // namespace kavlon::ui
