#pragma once
// Where the centre lists go: zmanim on the left, tefillos above classes on the right, as three
// heritage cards or as sections of one dark panel with a title row. Pure.

#include <string_view>

#include "config/app_config.h"
#include "gui/geometry.h"

namespace kavlon::ui {

struct ListHeadings {
  std::string_view zmanim;
  std::string_view tefillos;
  std::string_view classes;
  std::string_view title;  // the dark panel's title row
};
ListHeadings list_headings(config::DisplayLanguage language);

struct CenterListsCells {
  gui::Rect panel_frame;  // other themes: the panel's frame (cell less 3 points)
  gui::Rect title;        // other themes: the title row
  gui::Rect zmanim, tefillos, classes;
};

// Panel frame margins of the other themes, in points (not scaled).
inline constexpr float kListsPanelOuter = 3, kListsPanelInnerX = 16, kListsPanelInnerY = 12;
// A list section of the other themes: frame margins in points, heading height × s.
inline constexpr float kSectionOuter = 3, kSectionInnerX = 10, kSectionInnerY = 8, kSectionHeading = 25;

// The cells for `cell` at scale s; `gap` is the item spacing (x, y). The tefillos and classes
// cells split their column by fixed fractions, except that each is at least
// `min_section_height` high whenever the column holds two such cells: a list whose card is
// too low for one row at the readable text size could not show even that row.
CenterListsCells compute_center_lists_cells(gui::Rect cell, bool heritage, float s, gui::Vec2 gap,
                                            float min_section_height = 0);

}  // namespace kavlon::ui
