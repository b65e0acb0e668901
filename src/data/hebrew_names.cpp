/*
 * Turns the calendar's enumerators into Hebrew names. Months, special Shabbatot and portions are
 * looked up by enumerator value, so each table must keep the order of its enum. Festivals and
 * special days go through switches instead, because several enumerators share one name. Both ways
 * hand out views of string literals, which stay valid for the whole run.
 */
#include "data/hebrew_names.h"

#include <iterator>

#include "data/civil_date.h"

namespace kavlon::data {

using hebcal::Festival;
using hebcal::Month;
using hebcal::SpecialDay;

namespace {

// Plain Adar and the two leap-year Adars have separate slots: "שבט" is 4, "אדר" 5, "אדר א׳" 6 and
// "אדר ב׳" 7. Inserting or moving a name shifts the months after it.
constexpr std::string_view kMonths[hebcal::kMonthCount] = {
    "תשרי", "חשוון", "כסלו", "טבת", "שבט", "אדר", "אדר א׳", "אדר ב׳", "ניסן", "אייר", "סיון", "תמוז", "אב", "אלול",
};

// Sized by the enum's count, so one name too many does not compile, but a missing one only leaves
// an empty view at the end.
constexpr std::string_view kSpecialShabbatot[hebcal::kSpecialShabbatCount] = {"שקלים", "זכור", "פרה", "החודש"};

// Indexed by hebcal::Parsha, whose order is this table's.
constexpr std::string_view kPortions[hebcal::kParshaCount] = {
    "וילך", "האזינו", "בראשית", "נח", "לך לך", "וירא",
    "חיי שרה", "תולדות", "ויצא", "וישלח", "וישב", "מקץ",
    "ויגש", "ויחי", "שמות", "וארא", "בא", "בשלח",
    "יתרו", "משפטים", "תרומה", "תצוה", "כי תשא", "ויקהל פקודי",
    "ויקהל", "פקודי", "ויקרא", "צו", "שמיני", "תזריע מצורע",
    "תזריע", "מצורע", "אחרי מות קדושים", "אחרי מות", "קדושים", "אמור",
    "בהר בחוקתי", "בהר", "בחוקתי", "במדבר", "נשא", "בהעלותך",
    "שלח", "קרח", "חקת בלק", "חקת", "בלק", "פינחס",
    "מטות מסעי", "מטות", "מסעי", "דברים", "ואתחנן", "עקב",
    "ראה", "שופטים", "כי תצא", "כי תבוא", "נצבים וילך", "נצבים",
};

// Bounds-checked lookup for the tables above. The index is unsigned, so a negative value becomes a
// huge one and, like a value past the end, gives an empty view.
template <typename Table, typename E>
std::string_view at(const Table& table, E value) {
  const auto i = static_cast<std::size_t>(value);
  return i < std::size(table) ? table[i] : std::string_view();
}

}  // namespace

std::string_view hebrew_month_name(Month month) { return at(kMonths, month); }

std::string_view hebrew_month_name_in_year(Month month, int months_in_year) {
  // Only the first Adar changes: in a 13-month year AdarII still reads "אדר ב׳" from the table.
  if (month == Month::AdarI && months_in_year == 13) return "אדר";
  return hebrew_month_name(month);
}

std::string_view hebrew_weekday_name(std::chrono::weekday day) { return weekday_name_he(day); }

// There is no default label, so a compiler that warns about unhandled enumerators can point out a
// new festival. The empty view at the end serves values without a case.
std::string_view hebrew_festival_name(Festival festival) {
  switch (festival) {
    case Festival::RoshHashana1:
    case Festival::RoshHashana2: return "ראש השנה";
    case Festival::YomKippur: return "יום כיפור";
    case Festival::Sukkot1:
    case Festival::Sukkot2: return "סוכות";
    case Festival::CholHamoedSukkot1:
    case Festival::CholHamoedSukkot2:
    case Festival::CholHamoedSukkot3:
    case Festival::CholHamoedSukkot4:
    case Festival::CholHamoedSukkot5:
    case Festival::CholHamoedSukkot6: return "חוה\"מ סוכות";
    case Festival::SheminiAtzeret: return "שמיני עצרת";
    case Festival::SimchatTorah: return "שמחת תורה";
    case Festival::Pesach1:
    case Festival::Pesach2: return "פסח";
    case Festival::CholHamoedPesach1:
    case Festival::CholHamoedPesach2:
    case Festival::CholHamoedPesach3:
    case Festival::CholHamoedPesach4:
    case Festival::CholHamoedPesach5: return "חוה\"מ פסח";
    // The closing days of Pesach have names of their own and do not fall in with "פסח".
    case Festival::Pesach7: return "שביעי של פסח";
    case Festival::Pesach8: return "אחרון של פסח";
    case Festival::Shavuot1:
    case Festival::Shavuot2: return "שבועות";
  }
  return {};
}

// No value means there is nothing to announce under this heading, which callers can tell from an
// empty name.
std::optional<std::string_view> hebrew_special_day_name(SpecialDay day) {
  switch (day) {
    case SpecialDay::TzomGedalia: return "צום גדליה";
    case SpecialDay::Chanukah1:
    case SpecialDay::Chanukah2:
    case SpecialDay::Chanukah3:
    case SpecialDay::Chanukah4:
    case SpecialDay::Chanukah5:
    case SpecialDay::Chanukah6:
    case SpecialDay::Chanukah7:
    case SpecialDay::Chanukah8: return "חנוכה";
    case SpecialDay::AsaraBTevet: return "עשרה בטבת";
    case SpecialDay::TaanitEsther: return "תענית אסתר";
    case SpecialDay::Purim: return "פורים";
    case SpecialDay::ShushanPurim: return "שושן פורים";
    case SpecialDay::Tzom17Tammuz: return "י\"ז בתמוז";
    case SpecialDay::TishaBAv: return "תשעה באב";
    case SpecialDay::RoshChodesh: return std::nullopt;
  }
  return std::nullopt;
}

std::string_view hebrew_special_shabbat_name(hebcal::SpecialShabbat shabbat) { return at(kSpecialShabbatot, shabbat); }

// A joined pair has its own enumerator and table entry, next to those of its two halves; nothing
// is put together here.
std::string_view hebrew_portion_name(hebcal::Parsha parsha) { return at(kPortions, parsha); }

}  // namespace kavlon::data
