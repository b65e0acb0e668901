#pragma once
// How the Jewish history card draws its entry: the simple-HTML form when there is one, else
// the plain text justified (English) or in visual order (Hebrew, or no letters at all). Pure.

#include <string_view>

#include "config/app_config.h"
#include "data/display_data.h"

namespace kavlon::ui {

struct HistoryBody {
  enum class Kind { html, visual_right, justified_left };
  Kind kind = Kind::visual_right;
  std::string_view text;  // trimmed HTML, or the trimmed plain text (or the empty-date message)
};

HistoryBody choose_history_body(const data::DisplayData& data, config::DisplayLanguage language);

// "No Jewish History available for this date." / "לא נמצאה היסטוריה לתאריך זה".
std::string_view history_empty_message(bool english);

}  // namespace kavlon::ui
