#pragma once
// Area: a borderless, input-less ImGui window over a fixed rectangle that a board function
// paints into through Ui. Begin/End are paired by the scope.

#include <string>

#include "gui/context.h"
#include "gui/paint.h"

struct ImGuiWindow;

namespace kavlon::gui {

class Area {
 public:
  // `id` must be fixed and unique among areas ("##board", "##countdown"). Areas stay in the
  // order they were first created: the first one (the board) lies beneath the others.
  Area(Context& ctx, const std::string& id, Rect rect);
  ~Area();
  Area(const Area&) = delete;
  Area& operator=(const Area&) = delete;

  Ui& ui() { return ui_; }

  // Puts this area beneath every other area and window, including those created before it.
  void send_to_back();

 private:
  ImGuiWindow* window_ = nullptr;
  Ui ui_;
};

}  // namespace kavlon::gui
