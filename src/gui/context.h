#pragma once
// The toolkit context: one Dear ImGui context, its fonts, and an optional record of what was
// painted in the current frame. The board and the settings windows draw through it; the
// window (GlWindow) or the headless harness drives its frames.
//
// Frame-loop thread only. ImGui keeps a global current context: Context makes itself current
// on creation and in begin_frame.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/damage.h"
#include "gui/focus.h"
#include "gui/fonts.h"
#include "gui/geometry.h"
#include "gui/input_feed.h"
#include "gui/keys.h"
#include "gui/point_scale.h"
#include "gui/screen_keyboard.h"
#include "gui/tap_burst.h"
#include "gui/touch_scroll.h"

struct ImGuiContext;
struct ImGuiWindow;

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
  bool focused = false;            // it has the keyboard's focus and wears the focus ring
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
  // The first run of consecutive text items that reads `text` when joined with blanks: a
  // paragraph wrapped over lines, or one line. Empty when there is none.
  std::vector<const PaintItem*> find_wrapped_text(std::string_view text) const;
  // Widgets whose visible label, given label or id name (the part after "##" or "###") equals
  // `name`.
  std::vector<const WidgetItem*> find_widgets(std::string_view name) const;
};

// A key pressed in a frame, as the program's own shortcuts read it.
struct KeyPress {
  Key key = Key::unknown;
  Modifiers modifiers{};
  bool repeat = false;  // the system repeating a held key
};

// Synthetic input for a headless frame.
struct FrameInput {
  float time_step = 1.0f / 60.0f;  // seconds; must be > 0 for ImGui
  std::optional<Vec2> mouse{};     // nullopt: no mouse
  bool mouse_down = false;
  bool finger = false;             // the pointer is a finger on a touch screen, not a mouse
  std::vector<Key> keys_down{};    // keys held this frame
  std::vector<Key> taps{};         // keys pressed and released within this frame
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
  // Starts a toolkit frame once the pointer, the display and the time step are in the
  // toolkit's input (GlWindow, after its back end): hands this frame's keys and text to the
  // toolkit, lets the screen keyboard and the touch scrolling take the pointer first.
  void begin_toolkit_frame();
  // Ends the frame started by begin_*: moves the focus for this frame's Tab, shows or hides
  // the screen keyboard and paints it; the draw data is then ImGui::GetDrawData().
  void end_frame();
  bool in_frame() const { return in_frame_; }

  // --- Input ----------------------------------------------------------------------------------
  // Keys and typed text on their way to the toolkit; the window pushes what it polls.
  InputFeed& input_feed() { return feed_; }
  // Whether the pointer's presses come from a finger on a touch screen (the screen keyboard
  // opens for a field a finger taps) or a mouse.
  void set_pointer_is_finger(bool finger) { finger_ = finger; }
  // Input still waiting for the toolkit, a tap's release still to come, or a swipe still
  // gliding: the next frame should come at once, not after the usual wait.
  bool wants_next_frame_soon() const { return feed_.pending() || touch_.busy(); }
  // The key presses of this frame that no field being edited, open list or window took, in
  // order, a held key's repeats included: the program's own shortcuts act on these alone.
  const std::vector<KeyPress>& keys_left() const { return keys_left_; }
  // True in a frame whose Escape the toolkit used itself (it closed an open list, or ended the
  // editing of a field); the program's windows then leave it alone.
  bool escape_taken() const { return escape_taken_; }
  // Whether the toolkit window `name` is shown in front of `other` (false unless both show).
  bool window_in_front(std::string_view name, std::string_view other) const;
  const ScreenKeyboard& screen_keyboard() const { return keyboard_; }
  // Points at the bottom of the display the screen keyboard covers now (0 while hidden):
  // windows with fields keep above it, and scroll areas it covers leave room under their
  // contents so a field can scroll above it. A press that takes the typing away from the field
  // (a tap on a window's bar) leaves the keyboard up until its release, so what it landed on
  // stays under it; when the keyboard goes, the areas it scrolled go back to where the owner
  // last saw them, unless the owner scrolled meanwhile.
  float covered_bottom() const;
  // Called by every control of gui/widgets.h as it is drawn (see gui/focus.h): the keyboard
  // focus order, its ring, and the field the screen keyboard types into.
  // `takes_typing`: a text or number field, which takes what `kind` says.
  void note_control(std::uint32_t id, ImGuiWindow* window, Rect rect, bool takes_typing,
                    FieldKind kind = FieldKind::words);
  // The control `id` acted and may go away with what it did (a row's Remove): the keyboard's
  // focus then moves on to the control after it (KeyboardFocus::move_on_if_gone).
  void focus_moves_on_if_gone(std::uint32_t id) { focus_.move_on_if_gone(id); }
  // Called by every control as it is drawn, enabled or not: where a press lands on it, and what
  // it shows (`label`), for the burst of taps (gui/tap_burst.h). `visible`: its unclipped part.
  void note_press_target(std::uint32_t id, std::string_view label, Rect visible, const ImGuiWindow* window);
  // What a press did put a new view under the same controls: the rest of its burst of taps
  // lands nowhere (gui::note_new_view).
  void note_new_view() { burst_.new_view(); }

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
  // The confirm_button waiting for its second press, and since when (the toolkit's clock).
  struct ArmedButton {
    std::uint32_t id = 0;  // 0: none
    double since = 0;
  };
  ArmedButton& armed_button() { return armed_; }
  // The number boxes' own state (gui/widgets.h): the text being typed into one, and what a box
  // changed of what was typed or stored, said under it while it shows the value it changed to.
  struct NumberBoxes {
    std::uint32_t typing = 0;  // the box being typed into; 0: none
    std::string typed;         // its text as last typed
    struct Note {
      std::string text;   // "59 is the most: 99 was changed to 59."
      std::string value;  // the box's text after the change
    };
    std::map<std::uint32_t, Note> notes;  // by the box's toolkit id
  };
  NumberBoxes& number_boxes() { return number_boxes_; }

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
  ArmedButton armed_;
  NumberBoxes number_boxes_;
  DamageMarks damage_marks_;

  // Input: see begin_toolkit_frame.
  void take_pointer();
  void take_keys();
  void after_new_frame();
  void update_screen_keyboard();
  void give_back_keyboard_scroll();
  // What a press can land on now: the windows and the controls of the last frame drawn.
  ShownScreen shown_screen() const;
  InputFeed feed_;
  std::vector<KeyPress> keys_left_;  // this frame's, see keys_left
  std::vector<Key> headless_held_;   // keys held in the last headless frame
  std::vector<bool> key_to_toolkit_ = std::vector<bool>(static_cast<std::size_t>(Key::count), false);
  bool finger_ = false;
  bool escape_taken_ = false;
  TouchScroll touch_;
  std::uint32_t scroll_window_ = 0;  // the toolkit window the current press scrolls
  float pending_scroll_ = 0;
  std::optional<float> scroll_offset_;  // where the current swipe has scrolled to, unrounded
  std::optional<Vec2> tap_at_;       // a tap reached the toolkit this frame, here
  TapBurst burst_;
  std::vector<ShownScreen::Control> drawing_targets_;  // noted in this frame
  std::vector<ShownScreen::Control> shown_targets_;    // of the last frame drawn: on the screen now
  bool toolkit_down_ = false;        // the toolkit saw the pointer down in the last frame
  bool held_back_ = false;           // the press under way is held back from the toolkit
  ScreenKeyboard keyboard_;
  KeyboardFocus focus_;
  std::uint32_t editing_id_ = 0;     // the field being edited, as seen in this frame
  ImGuiWindow* editing_window_ = nullptr;
  std::optional<Rect> editing_rect_;
  FieldKind editing_kind_ = FieldKind::words;
  // Each scroll area the screen keyboard scrolled to keep its field in sight, with the offset it
  // had before: given back when the keyboard goes, forgotten when the owner scrolls.
  struct ScrollBefore {
    std::uint32_t window = 0;
    float offset = 0;
  };
  std::vector<ScrollBefore> scroll_before_keyboard_;
};

}  // namespace kavlon::gui
