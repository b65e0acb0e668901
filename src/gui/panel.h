#pragma once
// Containers for the settings window and the board: a framed panel for a group of controls,
// and an overlay that takes pointer, touch and key input over the board.

#include <optional>
#include <string_view>

#include <imgui.h>

#include "gui/context.h"
#include "gui/geometry.h"
#include "gui/guards.h"
#include "gui/paint.h"

namespace kavlon::gui {

struct Margins {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  static Margins all(float m) { return {m, m, m, m}; }
  static Margins xy(float x, float y) { return {x, y, x, y}; }
};

struct PanelLook {
  std::optional<Color> fill{};
  std::optional<Color> border{};
  float border_width = 1;  // points, when `border` is set
  Margins margins{};       // between the panel's edge and its contents, in points
  float min_width = 0;     // points
  float rounding = 0;
};

// A box drawn behind the controls made while it lives. It is as wide as its contents plus
// margins, at least `min_width`, and as tall as its contents plus margins. Inside it, the
// available width ends at its right margin: at `min_width` when that is set, else at the
// window's edge. The next control is laid out after the whole box.
class Panel : Guard {
 public:
  [[nodiscard]] explicit Panel(const PanelLook& look);
  ~Panel();

 private:
  PanelLook look_;
  ImDrawListSplitter splitter_;
  ImDrawList* list_ = nullptr;
  ImVec2 start_;
  float saved_work_right_ = 0;
  float saved_content_right_ = 0;
};

enum class Corner { top_left, top_right, bottom_left, bottom_right };

// Where an overlay lies: over a fixed rectangle, or in a corner of the screen, `inset` points
// in from both edges and as large as its contents.
struct OverlayPlace {
  std::optional<Rect> rect{};
  Corner corner = Corner::top_right;
  Vec2 inset{};
  // Part of the board rather than over it: a click does not raise it above the windows opened
  // over the board (the Owner Center), which keep covering it. The board must be put back
  // beneath it once it has been made (ImGui::BringWindowToDisplayBack after the board's
  // contents).
  bool with_board = false;
  // Its controls take the keyboard too (Tab reaches them when no window has the focus); an
  // overlay without it is for the pointer only.
  bool keyboard = false;
  static OverlayPlace over(Rect r) { return {r, Corner::top_right, {}, false}; }
  static OverlayPlace on_board(Rect r) { return {r, Corner::top_right, {}, true}; }
  static OverlayPlace at_corner(Corner c, Vec2 inset, bool keyboard = false) {
    return {std::nullopt, c, inset, false, keyboard};
  }
};

// A window without decoration or background over the board that takes pointer, touch and key
// input: controls made while it lives are placed in it (from its top left), and ui() paints in
// it. It lies above the board's areas; give each overlay a fixed id.
class Overlay : Guard {
 public:
  [[nodiscard]] Overlay(Context& ctx, std::string_view id, const OverlayPlace& place);
  ~Overlay();
  // Painting over the overlay's rectangle (a corner overlay's size is that of the frame before).
  Ui& ui() { return ui_; }

 private:
  Ui ui_;
};

}  // namespace kavlon::gui
