#pragma once
// How large the board ever draws its pictures on a window of a given size, so that the
// application need not keep a picture at more pixels than the screen can show of it. Pure.

#include "gui/geometry.h"

namespace kavlon::ui {

// Each in points, the largest over every theme, card placement and row arrangement.
struct BoardImageBounds {
  // The background is stretched over the board rectangle: exactly this size.
  gui::Vec2 background;
  // The logo is as tall as the ticker band allows and keeps its proportions; what is wider
  // than the band is cut off.
  gui::Vec2 logo;
  // A payment picture is fitted into the donations card's picture area, keeping its
  // proportions, in whichever cell the card takes.
  gui::Vec2 payment;
};

BoardImageBounds compute_board_image_bounds(gui::Vec2 window);

}  // namespace kavlon::ui
