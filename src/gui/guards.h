#pragma once
// Scope guards for the toolkit's paired calls. Debian's build of the toolkit checks every pair
// at the end of a frame and aborts the program on a mismatch, so no Begin/End or Push/Pop is
// written by hand outside this file: an early return or an exception leaves the pairs
// balanced.
//
// Two kinds of pair: Window and ScrollArea always need their End (their guards always call
// it); the other Begin* calls need their End only when they returned true, and their guards
// remember that. Test a guard with `if (guard)` to know whether to draw its contents.
//
// Every guard is made and dropped on the frame-loop thread inside a frame, and lives in one
// scope: none can be copied or moved.

#include <imgui.h>

#include <optional>
#include <string>
#include <string_view>

#include "gui/context.h"
#include "gui/geometry.h"

namespace kavlon::gui {

class Guard {
 public:
  Guard() = default;
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
};

// --- Identity and style ---------------------------------------------------------------------

// Gives the controls inside it their own identity: repeated rows each get one, named by a
// fixed key or the row's index, so two "Remove" buttons are two controls.
class IdScope : Guard {
 public:
  [[nodiscard]] explicit IdScope(std::string_view name);
  [[nodiscard]] explicit IdScope(int index);
  ~IdScope();

 private:
  bool named_ = false;
};

// Style colours and sizes changed for the controls inside it, restored at the end:
//   Style s; s.color(ImGuiCol_Text, ink).var(ImGuiStyleVar_FrameRounding, 0);
class Style : Guard {
 public:
  [[nodiscard]] Style() = default;
  ~Style();
  Style& color(ImGuiCol which, Color c);
  Style& var(ImGuiStyleVar which, float value);
  Style& var(ImGuiStyleVar which, Vec2 value);

 private:
  int colors_ = 0;
  int vars_ = 0;
};

// Controls and labels inside it draw their text in `family` at `size` points, from the font
// library's bake for that size (the board's fonts when they are installed; the
// "proportional" family then has Hebrew). Without a built font library it changes nothing.
class FontScope : Guard {
 public:
  [[nodiscard]] FontScope(std::string_view family, float size);
  ~FontScope();

 private:
  ImFont* font_ = nullptr;
  float saved_scale_ = 1;
  std::optional<Context::ControlFont> saved_{};
};

// Controls inside it are shown dimmed and take no input while `disabled` is true.
class Disabled : Guard {
 public:
  [[nodiscard]] explicit Disabled(bool disabled = true);
  ~Disabled();
};

// Width of the fields, combo boxes and number controls inside it, in points; a negative width
// leaves that many points free at the right.
class ItemWidth : Guard {
 public:
  [[nodiscard]] explicit ItemWidth(float width);
  ~ItemWidth();
};

// Wraps labels inside it at `x` points from the window's left; 0 wraps at the window's edge.
class TextWrap : Guard {
 public:
  [[nodiscard]] explicit TextWrap(float x = 0);
  ~TextWrap();
};

class Indent : Guard {
 public:
  [[nodiscard]] explicit Indent(float points);
  ~Indent();

 private:
  float points_;
};

// Lays the controls inside it out as one item, so the next control on the same line goes to
// the right of the whole group.
class Group : Guard {
 public:
  [[nodiscard]] Group();
  ~Group();
};

// --- Windows and popups ---------------------------------------------------------------------

// Windows are placed by the program: a finger swiping over one must not carry it off the
// screen, so none can be moved or resized by dragging.
struct WindowSetup {
  bool* open = nullptr;          // shows a close button a finger can hit (44 points square, which
                                 // makes the title bar as tall) that sets *open to false,
                                 // recorded as "{title}##close"
  Vec2 size{};                   // points; a height of 0 fits the contents, up to the screen's
  bool centered = false;         // in the middle of the screen; else at `at`
  Vec2 at{60, 60};               // top left, when not centred
  std::optional<Rect> place{};   // exactly this rectangle (then size, centred and at are unused)
  bool collapsible = false;
  ImGuiWindowFlags extra_flags = 0;
};

// A decorated window with a title bar, such as the settings window.
class Window : Guard {
 public:
  [[nodiscard]] explicit Window(std::string_view title, const WindowSetup& options = {});
  ~Window();
  // False while collapsed or hidden: skip the contents.
  explicit operator bool() const { return shown_; }

 private:
  bool shown_ = false;
};

struct ScrollAreaOptions {
  float width = 0;          // 0: the available width
  float max_height = 0;     // the area is as tall as its contents, at most this; 0: the available height
  bool border = false;
  bool horizontal = false;  // also scrolls sideways
};

// A region that scrolls its contents vertically, by its bar, the wheel or a finger dragged over
// it. Recorded as a widget, so a test driver can bring it into view. While the screen keyboard
// covers part of it, its contents get room below them to scroll a field above the keyboard.
class ScrollArea : Guard {
 public:
  [[nodiscard]] ScrollArea(std::string_view id, const ScrollAreaOptions& options = {});
  ~ScrollArea();
  explicit operator bool() const { return shown_; }

 private:
  bool shown_ = false;
  unsigned int height_key_ = 0;
  unsigned int child_id_ = 0;
  std::string id_;
};

// A popup opened by open_popup(id) from the same identity scope.
class Popup : Guard {
 public:
  [[nodiscard]] explicit Popup(std::string_view id);
  ~Popup();
  explicit operator bool() const { return open_; }

 private:
  bool open_ = false;
};

// A modal dialog: dims and blocks everything behind it while open. Opened by
// open_popup(title); `open` (optional) adds a close button that sets *open to false. It lies
// in the middle of the screen, fitting its contents or `size` points large when that is given,
// and cannot be moved or resized.
class Modal : Guard {
 public:
  [[nodiscard]] explicit Modal(std::string_view title, bool* open = nullptr, Vec2 size = {});
  ~Modal();
  explicit operator bool() const { return open_; }

 private:
  bool open_ = false;
};

void open_popup(std::string_view id);
// Closes the popup or modal whose contents are being drawn.
void close_current_popup();

class Tooltip : Guard {
 public:
  [[nodiscard]] Tooltip();
  ~Tooltip();
};

// --- Combo boxes, tabs, tables --------------------------------------------------------------

// Where a combo box's list may lie. `anywhere`: where the toolkit puts it, below the box when
// it fits on the screen. `above_area_bottom`: between the top of the window it is drawn in and
// the bottom of the scroll area around it (and above the screen keyboard), so it never covers
// a bar drawn under that area: below the box when all its rows fit there or there is no more
// room above, else above it, with as many rows as fit (at least one).
enum class ListRoom { anywhere, above_area_bottom };

// A combo box whose list the caller draws (choice() rows); recorded like combo(). Its list
// shows up to `entries` rows (at most 8 at a time, scrolling the rest), each as tall as a
// control, and is no taller than the rows drawn in it.
class Combo : Guard {
 public:
  [[nodiscard]] Combo(std::string_view label, std::string_view preview, int entries = 8,
                      ListRoom room = ListRoom::anywhere);
  ~Combo();
  explicit operator bool() const { return open_; }

 private:
  bool open_ = false;
};

class TabBar : Guard {
 public:
  [[nodiscard]] explicit TabBar(std::string_view id);
  ~TabBar();
  explicit operator bool() const { return open_; }

 private:
  bool open_ = false;
};

// One tab of the enclosing TabBar; true while it is the selected tab.
class TabItem : Guard {
 public:
  [[nodiscard]] explicit TabItem(std::string_view label);
  ~TabItem();
  explicit operator bool() const { return open_; }

 private:
  bool open_ = false;
};

struct TableOptions {
  bool striped = false;   // every other row shaded
  bool borders = false;
  Vec2 cell_padding{4, 2};
  float width = 0;        // 0: the available width
};

// A table of `columns` columns; fill it with ImGui::TableNextRow() and
// ImGui::TableNextColumn().
class Table : Guard {
 public:
  [[nodiscard]] Table(std::string_view id, int columns, const TableOptions& options = {});
  ~Table();
  explicit operator bool() const { return open_; }

 private:
  bool open_ = false;
};

}  // namespace kavlon::gui
