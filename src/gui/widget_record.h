#pragma once
// Shared by the guards and the controls (not for callers): labels as the toolkit shows them,
// and the record of the control just drawn.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "gui/context.h"

namespace kavlon::gui::detail {

// The visible part of a label: the text before "##".
std::string_view visible_part(std::string_view given);
// The name a label gives its control: the part after "###" or "##", else the whole label.
std::string_view id_name(std::string_view given);

// The label to hand to the toolkit, which draws text strictly left to right: a visible part
// with Hebrew is turned into reading order, and the label keeps its identity (the same
// logical label gives the same control every frame).
std::string toolkit_label(std::string_view given);

// Where a control lies: what the record needs of it.
struct ItemPlace {
  unsigned int id = 0;       // the toolkit's id
  Rect rect;                 // the part that takes the pointer
  std::optional<Rect> clip{};  // what clips it; unset: the window's contents' clip rectangle
  bool focusable = true;       // reached by Tab (a window's close button is not: Escape closes it)
};

// The control the toolkit drew last.
ItemPlace last_item();

// Records a control of the current window when the current Context records, scrolls it into
// view when it is the Context's reveal target, and gives it its place in the keyboard's focus
// order (Context::note_control).
// `field`: what a text field takes (a number field always takes digits).
void record_item(WidgetItem::Kind kind, std::string_view given_label, std::string value, const ItemPlace& place,
                 bool enabled = true, FieldKind field = FieldKind::words);
inline void record_last_item(WidgetItem::Kind kind, std::string_view given_label, std::string value,
                             bool enabled = true) {
  record_item(kind, given_label, std::move(value), last_item(), enabled);
}

// Makes the controls drawn while it lives at least as tall as the Context's minimum control
// height, by a taller frame padding. It sets the style directly instead of pushing it: a combo
// box opens its list window before this is dropped, and the toolkit checks that a window ends
// with the style stack it began with.
class TouchPadding {
 public:
  TouchPadding();
  ~TouchPadding();
  TouchPadding(const TouchPadding&) = delete;
  TouchPadding& operator=(const TouchPadding&) = delete;

 private:
  std::optional<float> saved_;
};

}  // namespace kavlon::gui::detail
