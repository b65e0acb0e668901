#pragma once
// The toolkit context: one Dear ImGui context, its fonts, and an optional record of what was
// painted in the current frame. The board and the settings windows draw through it; the
// window (GlWindow) or the headless harness drives its frames.
//
// Frame-loop thread only. ImGui keeps a global current context: Context makes itself current
// on creation and in begin_frame.

#include <optional>
#include <string>
#include <vector>

#include "gui/fonts.h"
#include "gui/geometry.h"

struct ImGuiContext;

namespace kavlon::gui {

// One painted item, recorded when recording is on (tests and screenshots inspect it).
struct PaintItem {
  enum class Kind { fill, stroke, text, image };
  Kind kind = Kind::fill;
  Rect rect;          // filled/stroked rectangle, text box (position and measured size), image
  Rect clip;          // the clip rectangle in force
  Color color;        // straight alpha
  float rounding = 0;
  float thickness = 0;
  std::string text;   // text items: the text as drawn (visual order)
  float size = 0;     // text items: font size in points
  std::string family; // text items
  std::string layer;  // the area it was painted into ("board", an overlay's id)
};

struct FrameRecord {
  std::vector<PaintItem> items;
  void clear() { items.clear(); }
  // Items whose text equals `text`.
  std::vector<const PaintItem*> find_text(std::string_view text) const;
};

// Synthetic input for a headless frame.
struct FrameInput {
  float time_step = 1.0f / 60.0f;  // seconds; must be > 0 for ImGui
  std::optional<Vec2> mouse;       // nullopt: no mouse
  bool mouse_down = false;
  std::vector<int> keys_down;      // indices into ImGuiIO::KeysDown (our own key indices)
};

class Context {
 public:
  // Creates and makes current an ImGui context with no imgui.ini, the toolkit's default fonts
  // pending, and the given display size.
  explicit Context(Vec2 display_size = {1280, 720});
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  ImGuiContext* imgui() const { return imgui_; }
  void make_current() const;

  // New font definitions; they take effect when the next frame begins.
  void set_font_definitions(FontDefinitions defs);
  // Builds a pending atlas; call between frames only. Returns true when the atlas changed (a
  // renderer must then upload its texture again).
  bool apply_pending_fonts();
  const FontLibrary& fonts() const { return fonts_; }

  void set_display_size(Vec2 size);
  Vec2 display_size() const;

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

 private:
  ImGuiContext* imgui_ = nullptr;
  FontLibrary fonts_;
  std::optional<FontDefinitions> pending_fonts_;
  bool recording_ = false;
  bool in_frame_ = false;
  FrameRecord record_;
};

}  // namespace kavlon::gui
