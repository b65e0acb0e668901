#pragma once
// The board's Hebrew names for the calendar: months, weekdays, festival and special days,
// special Shabbatot and Torah portions. The calendar layer names things in English only.

#include <chrono>
#include <optional>
#include <string_view>

#include "hebcal/calendar.h"
#include "hebcal/year_calendar.h"

namespace kavlon::data {

// The date line's month names: "תשרי" .. "אלול", with "אדר א׳" and "אדר ב׳" in a leap year.
std::string_view hebrew_month_name(hebcal::Month month);

// The announcing lines' month names (Rosh Chodesh, Mevarchim, molad, upcoming day): as above,
// except that the first Adar of a 13-month year is plain "אדר". `months_in_year` is 12 or 13.
std::string_view hebrew_month_name_in_year(hebcal::Month month, int months_in_year);

// "ראשון" (Sunday) .. "שבת" (Saturday).
std::string_view hebrew_weekday_name(std::chrono::weekday day);

// Every day of a festival carries its festival's name: each chol hamoed day of Sukkot is
// "חוה\"מ סוכות" whatever its number (Israel has one more than the diaspora).
std::string_view hebrew_festival_name(hebcal::Festival festival);

// None for a day of Rosh Chodesh, which the Rosh Chodesh line announces instead.
std::optional<std::string_view> hebrew_special_day_name(hebcal::SpecialDay day);

// "שקלים", "זכור", "פרה", "החודש".
std::string_view hebrew_special_shabbat_name(hebcal::SpecialShabbat shabbat);

// A joined pair is one name with a space: "ויקהל פקודי".
std::string_view hebrew_portion_name(hebcal::Parsha parsha);

}  // namespace kavlon::data
