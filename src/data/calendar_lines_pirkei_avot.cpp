/*
 * Works out which chapters of Pirkei Avot belong to the coming Shabbat and words them in English
 * or Hebrew. It counts the Shabbatot from the end of Pesach to Rosh Hashana, notes the place of
 * the coming one, and turns place and total into a chapter range. The total matters because the
 * last round is shortened to finish all six chapters.
 */
#include "data/calendar_lines_pirkei_avot.h"

#include "data/calendar_lines_parsha.h"
#include "data/hebrew_dates.h"
#include "data/hebrew_numerals.h"

namespace kavlon::data {

using namespace std::chrono;
using hebcal::Month;

namespace {

bool in_summer_months(Month month) {
  switch (month) {
    case Month::Nissan:
    case Month::Iyar:
    case Month::Sivan:
    case Month::Tammuz:
    case Month::Av:
    case Month::Elul: return true;
    default: return false;
  }
}

std::optional<sys_days> civil(std::uint64_t year, Month month, unsigned day) {
  const auto date = hebcal::make_hebrew_date(year, month, day);
  if (!date.ok()) return std::nullopt;
  auto out = local_noon_civil_date_for_hebrew_date(*date);
  return out.ok() ? std::optional<sys_days>(*out) : std::nullopt;
}

}  // namespace

// Full rounds read one chapter a week; the r weeks left over share six chapters, the longer
// readings last. For count 22, r is 4, base 1 and longer 2, so positions 18 to 21 read 1, 2, 3-4
// and 5-6.
ChapterRange pirkei_avot_chapters(int position, int count) {
  if (count <= 0 || position < 0) return {};
  const int r = count % 6;
  if (r == 0 || position < count - r) return {position % 6 + 1, position % 6 + 1};
  const int j = position - (count - r);
  const int base = 6 / r;
  const int longer = 6 % r;  // the last `longer` Shabbatot read one chapter more
  int first = 1;
  for (int k = 0; k < j; ++k) first += base + (k >= r - longer ? 1 : 0);
  const int length = base + (j >= r - longer ? 1 : 0);
  return {first, first + length - 1};
}

std::string format_pirkei_avot_line(ChapterRange chapters, config::DisplayLanguage language) {
  const bool en = language == config::DisplayLanguage::english;
  auto number = [&](int n) { return en ? std::to_string(n) : hebrew_number(static_cast<std::uint16_t>(n)); };
  std::string text = en ? "Pirkei Avot: " : "פרקי אבות: ";
  const int count = chapters.last - chapters.first + 1;
  if (count <= 1) return text + (en ? "Chapter " : "פרק ") + number(chapters.first);
  if (count == 2) {
    return text + (en ? "Chapters " : "פרקים ") + number(chapters.first) + (en ? " and " : " ו") + number(chapters.last);
  }
  text += en ? "Chapters " : "פרקים ";
  for (int n = chapters.first; n <= chapters.last; ++n) {
    if (n != chapters.first) text += ", ";
    text += number(n);
  }
  return text;
}

// The cycle's dates come straight from the calendar (the first day after Pesach, Rosh Hashana,
// Shavuot) rather than by converting each civil day in a half-year window: the same Shabbatot
// for a few conversions.
std::string compute_pirkei_avot_line(sys_days today, hebcal::Location location, config::DisplayLanguage language) {
  const sys_days shabbat = coming_shabbat(today);
  const auto s = hebrew_date_for_local_date(shabbat);
  if (!s.ok() || !in_summer_months(s->month)) return {};

  const bool israel = location == hebcal::Location::Israel;
  const auto start = civil(s->year, Month::Nissan, israel ? 22 : 23);
  // The Hebrew year number changes at Tishrei, so the Rosh Hashana that ends this summer belongs
  // to year + 1.
  const auto end = civil(s->year + 1, Month::Tishrei, 1);
  // Before `start` it is still Pesach or earlier in Nissan, and there is no line.
  if (!start || !end || shabbat < *start) return {};
  const auto shavuot = civil(s->year, Month::Sivan, 6);
  const auto shavuot2 = civil(s->year, Month::Sivan, 7);

  int count = 0;
  int position = -1;
  for (sys_days d = coming_shabbat(*start); d < *end; d += days(7)) {
    // A Shabbat on Shavuot is neither read nor counted. If it is the coming one, position stays -1
    // and the line is empty.
    if (d == shavuot || (!israel && d == shavuot2)) continue;
    if (d == shabbat) position = count;
    ++count;
  }
  if (position < 0) return {};
  return format_pirkei_avot_line(pirkei_avot_chapters(position, count), language);
}

}  // namespace kavlon::data
