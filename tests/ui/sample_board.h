/*
 * Builds a display record from fixed literals, with no clock or file read, so repeated calls give
 * equal field values.
 */
#pragma once
// A small, fully populated display record for board tests.

#include "data/display_data.h"

namespace kavlon::ui::testing {

// Inline lets several test sources include this definition; each call returns its own record,
// which a test may alter freely.
inline data::DisplayData sample_board() {
  data::DisplayData d;
  d.clock = "7:42:05 am";
  d.weekday_en = "Thursday";
  d.weekday_he = "חמישי";
  d.hebrew_date = "כ\"ו כסלו תשפ\"ז";
  d.gregorian_date = "December 17, 2026";
  d.parsha = "וישב";
  d.hayom_yom_he_title = "היום יום";
  d.hayom_yom_he = "שיחה קצרה על עבודת ה' בשמחה ובטוב לבב, מפני שהשמחה פורצת גדר.";
  d.hayom_yom_en_title = "HAYOM YOM";
  d.hayom_yom_en = "A short talk about serving with joy.";
  d.status_line = "מוריד הטל • ותן ברכה • מולד: יום שלישי 10:32";
  // Mixes Hebrew, English and digits, so the text changes direction within one line.
  d.ticker = "מזג אוויר: בהיר 12° • Thursday: Sunny, high near 54 • ₪ 18";
  d.tehillim = "פרק קכ\"ג - קכ\"ה";
  d.show_jewish_history_panel = true;
  return d;
}

}  // namespace kavlon::ui::testing
