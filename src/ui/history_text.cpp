/*
 * Picks the history card's text and the way to lay it out, preferring HTML to plain text and using
 * a fixed message when both are blank.
 */
#include "ui/history_text.h"

#include "base/white_space.h"
#include "text/unicode.h"

namespace kavlon::ui {

std::string_view history_empty_message(bool english) {
  return english ? "No Jewish History available for this date." : "לא נמצאה היסטוריה לתאריך זה";
}

HistoryBody choose_history_body(const data::DisplayData& data, config::DisplayLanguage language) {
  const std::string_view html = trim_white_space(data.jewish_history_html);
  if (!html.empty()) return {HistoryBody::Kind::html, html};
  std::string_view t = trim_white_space(data.jewish_history);
  // The message passes through the same tests as an entry, so the English one is justified and the
  // Hebrew one goes to visual order.
  if (t.empty()) t = history_empty_message(language == config::DisplayLanguage::english);
  // Tested before Latin letters, so a text mixing both scripts is treated as Hebrew.
  if (text::contains_hebrew(t)) return {HistoryBody::Kind::visual_right, t};
  if (text::contains_ascii_letter(t)) return {HistoryBody::Kind::justified_left, t};
  return {HistoryBody::Kind::visual_right, t};
}

}  // namespace kavlon::ui
