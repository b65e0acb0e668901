#pragma once
// What the Tehillim card shows: a short one-line text (a chapter range) as one large centred
// line, anything else as scrolling text. Pure.

#include <string_view>

namespace kavlon::ui {

// "Tehillim" / "תהילים" (logical order).
std::string_view tehillim_heading(bool english);

// The trimmed text is not empty, at most 22 UTF-8 bytes and holds no line feed.
bool is_tehillim_short_form(std::string_view text);

}  // namespace kavlon::ui
