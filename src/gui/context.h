#pragma once
// The toolkit context: one Dear ImGui context, its fonts, and an optional record of what was
// painted in the current frame. The board and the settings windows draw through it; the
// window (GlWindow) or the headless harness drives its frames.
//
// Frame-loop thread only. ImGui keeps a global current context: Context makes itself current
// on creation and in begin_frame.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/damage.h"
#include "gui/fonts.h"
#include "gui/geometry.h"
#include "gui/keys.h"
#include "gui/point_scale.h"

struct ImGuiContext;

namespace kavlon::gui {

// One painted item, recorded when recording is on (tests and screenshots inspect it).
struct PaintItem {
  enum class Kind { fill, stroke, text, image, polygon };
  Kind kind = Kind::fill;
  Rect rect;          // filled/stroked rectangle, text box (position and measured size), image;
                      // a polygon's bounding box
  std::vector<Vec2> points;  // polygon items: the corners, in order
  Rect clip;          // the clip rectangle in force
  Color color;        // straight alpha
  float rounding = 0;
  float thickness = 0;
  std::string text;   // text items: the text as drawn (visual order)
  float size = 0;     // text items: font size in points
  std::string family; // text items
  std::string layer;  // the area it was painted into ("board", an overlay's id)
};

// One control drawn through gui/widgets.h (or a tab, section or scroll area of gui/guards.h),
// recorded when recording is on, so tests can find it by what an owner reads on it.
struct WidgetItem {
  enum class Kind { button, text_field, text_area, check_box, combo, choice, number, slider, section, tab, scroll_area };
  Kind kind = Kind::button;
  std::string label;               // the visible text in logical order ("Save & Apply"); "" for "##zip"
  std::string id;                  // the label as given ("Save & Apply", "##zip", "Home###page0")
  std::vector<std::string> scope;  // names of the IdScopes around it, outermost first
  std::string window;              // the toolkit window it lies in
  Rect rect;                       // the part that takes the pointer (a field's frame, a box with its label)
  Rect visible;                    // `rect` after clipping: empty while scrolled out of view
  bool enabled = true;
  bool in_popup = false;           // inside a popup: a combo's list, a modal
  std::string value;               // what it shows: a field's text, "on"/"off", the chosen entry, the number as shown
  std::uint32_t imgui_id = 0;
};

struct FrameRecord {
  std::vector<PaintItem> items;
  std::vector<WidgetItem> widgets;
  void clear() {
    items.clear();
    widgets.clear();
  }
  // Items whose text equals `text`.
  std::vector<const PaintItem*> find_text(std::string_view text) const;
  // Widgets whose visible label, given label or id name (the part after "##" or "###") equals
  // `name`.
  std::vector<const WidgetItem*> find_widgets(std::string_view name) const;
};

// Keyboard modifiers held during a frame.
struct Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

// Synthetic input for a headless frame.
struct FrameInput {
  float time_step = 1.0f / 60.0f;  // seconds; must be > 0 for ImGui
  std::optional<Vec2> mouse{};     // nullopt: no mouse
  bool mouse_down = false;
  std::vector<Key> keys_down{};    // keys held this frame
  Modifiers modifiers{};
  std::string text{};              // characters typed this frame (UTF-8)
};

class Context {
 public:
  // Creates and makes current an ImGui context with no imgui.ini, the toolkit's default fonts
  // pending, the given display size and a key map of our own key codes (Key): a window back
  // end that feeds other codes sets its own map.
  explicit Context(Vec2 display_size = {1280, 720});
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  ImGuiContext* imgui() const { return imgui_; }
  void make_current() const;

  // New font definitions; they take effect when the next frame begins. Definitions giving the
  // atlas already built (or already pending) change nothing.
  void set_font_definitions(FontDefinitions defs);
  // Builds a pending atlas; call between frames only. Returns true when the atlas changed (a
  // renderer must then upload its texture again).
  bool apply_pending_fonts();
  // Takes an atlas built elsewhere (before this context existed) in place of the pending one;
  // between frames only. The renderer uploads it like a rebuilt one.
  void adopt_fonts(FontLibrary fonts);
  const FontLibrary& fonts() const { return fonts_; }

  // What the window's renderer cannot see in the draw data: a texture whose pixels changed
  // under the same id, or an area to paint again. Taken by the renderer at the end of the frame.
  DamageMarks& damage_marks() { return damage_marks_; }

  // The window's size in points.
  void set_display_size(Vec2 size);
  Vec2 display_size() const;
  // Pixels and event coordinates per point (the window sets it before each frame). Fonts are
  // baked at their size in pixels, so a new pixels-per-point rebuilds them when the next frame
  // begins.
  void set_point_scale(PointScale scale);
  const PointScale& point_scale() const { return point_scale_; }

  // Headless frames (no window, no GPU): apply pending fonts, feed the input, start a frame.
  void begin_headless_frame(const FrameInput& input = {});
  // Ends the frame started by begin_*; the draw data is then ImGui::GetDrawData().
  void end_frame();
  bool in_frame() const { return in_frame_; }
  // Used by GlWindow, which feeds input through the SDL backend itself.
  void mark_frame_started() { in_frame_ = true; }

  void set_recording(bool on) { recording_ = on; }
  bool recording() const { return recording_; }
  FrameRecord& record() { return record_; }
  const FrameRecord& record() const { return record_; }

  // The Context whose ImGui context is current; null when that one is not ours.
  static Context* current();

  // State of the controls of gui/widgets.h and gui/guards.h; frame-loop thread only.
  // Names of the IdScopes open now, outermost first (kept only while recording).
  const std::vector<std::string>& id_scope() const { return id_scope_; }
  void push_id_scope(std::string name) { id_scope_.push_back(std::move(name)); }
  void pop_id_scope() {
    if (!id_scope_.empty()) id_scope_.pop_back();
  }
  // The family and size controls draw their text with (set by FontScope).
  struct ControlFont {
    std::string family{kProportional};
    float size = 0;  // 0: the toolkit's current font size
  };
  const ControlFont& control_font() const { return control_font_; }
  void set_control_font(ControlFont font) { control_font_ = std::move(font); }
  // The smallest height of a control, so a finger can hit it (set by Controls); 0: no minimum.
  float control_min_height() const { return control_min_height_; }
  void set_control_min_height(float points) { control_min_height_ = points; }
  // A control to bring into view: the recorded control with this toolkit id scrolls its
  // windows until it is visible (the test driver asks for it). 0: none.
  void set_reveal_target(std::uint32_t imgui_id) { reveal_target_ = imgui_id; }
  std::uint32_t reveal_target() const { return reveal_target_; }

 private:
  FontLibrary fonts_;  // before imgui_: the toolkit context points at its atlas
  ImGuiContext* imgui_ = nullptr;
  std::optional<FontDefinitions> pending_fonts_;
  PointScale point_scale_;
  bool recording_ = false;
  bool in_frame_ = false;
  FrameRecord record_;
  std::vector<std::string> id_scope_;
  ControlFont control_font_;
  float control_min_height_ = 0;
  std::uint32_t reveal_target_ = 0;
  DamageMarks damage_marks_;
};

}  // namespace kavlon::gui
