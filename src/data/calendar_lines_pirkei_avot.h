#pragma once
// The Pirkei Avot chapter or chapters read on the coming Shabbat, from the Shabbat after Pesach
// to the last Shabbat before Rosh Hashana.

#include <chrono>
#include <string>

#include "config/app_config.h"
#include "hebcal/year_calendar.h"

namespace kavlon::data {

struct ChapterRange {
  int first = 0;  // 1 to 6
  int last = 0;   // first to 6
  friend bool operator==(const ChapterRange&, const ChapterRange&) = default;
};

// The chapters of the Shabbat at `position` (0-based) among `count` Shabbatot of a cycle: one
// chapter a week in order, and the last (count mod 6) Shabbatot share the six chapters among
// them, later ones taking the extra chapter (4 left: 1, 2, 3-4, 5-6).
ChapterRange pirkei_avot_chapters(int position, int count);

// "Pirkei Avot: Chapter 3", "Pirkei Avot: Chapters 1 and 2", "Pirkei Avot: Chapters 1, 2, 3"
// in English; "פרקי אבות: פרק ג׳", "פרקי אבות: פרקים ה׳ וו׳" in Hebrew.
std::string format_pirkei_avot_line(ChapterRange chapters, config::DisplayLanguage language);

// The line for the coming Shabbat (the Saturday on or after `today`), "" outside the cycle
// (before the first Shabbat after Pesach, from Rosh Hashana to Nissan) and on a Shabbat that
// is Shavuot (6 Sivan, and 7 Sivan in the diaspora), which reads no chapter.
std::string compute_pirkei_avot_line(std::chrono::sys_days today, hebcal::Location location,
                                     config::DisplayLanguage language);

}  // namespace kavlon::data
