#pragma once
// Rows of a times list (zmanim, tefillos, shiurim): one text size for the whole list so that
// the rows fill the height and the widest label fits beside the widest time; the next row
// highlighted by a band. The size never goes below a readable floor: rows that then do not
// fit run past the area's bottom and the painter scrolls them. Pure: the painter walks
// ListBody::rows.

#include <optional>
#include <string>
#include <vector>

#include "data/display_data.h"
#include "gui/geometry.h"
#include "ui/header_fit.h"

namespace kavlon::ui {

struct ListRowDraw {
  bool highlight = false;
  std::optional<gui::Rect> band;  // highlighted rows: the highlight band, radius 6
  std::string time;               // as stored, monospace family
  gui::Vec2 time_pos;             // top left
  std::string label;              // as drawn (visual order for Hebrew-block labels)
  gui::Vec2 label_pos;            // top left
};

struct ListBody {
  gui::Rect area;
  float row_height = 0;
  float gap = 0;         // between rows: s
  float size = 0;        // f, for times and labels alike
  float time_width = 0;  // tw, the widest time at f
  float content_height = 0;  // all rows and the gaps between them; above area's height: scroll
  std::vector<ListRowDraw> rows;  // positions as if not scrolled
};

inline constexpr float kListBandRadius = 6.0f;
// The list's text is at most this fraction of its row height.
inline constexpr float kListTextToRow = 0.76f;

// The rows of `rows` in `area` at scale s, with text no smaller than `floor` points (0: the
// list's own lower limits only). Rows are as high as their text needs and at least their share
// of the area. A label wider than its column even at the floor ends in "…" (cut at its logical
// end, before it is put in visual order). An empty list gives no rows (and takes no space).
ListBody compute_list_body(const std::vector<data::TimeLabel>& rows, gui::Rect area, float s,
                           const SizedMeasureFn& measure, float floor = 0);

}  // namespace kavlon::ui
