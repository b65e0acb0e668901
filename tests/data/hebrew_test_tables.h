/*
 * Builds each expectation table on the first call of its function and keeps it until the program
 * ends, so the returned references stay valid and repeated calls cost nothing. Numbers and months
 * come from CSV files, while the names are written out in the code. Tests go from an enumerator's
 * identifier to the name, so the keys must match the calendar library's identifiers exactly,
 * including case.
 */
#pragma once
// Shared expectations for the Hebrew calendar lines: the reference tables of tests/data/hebcal
// (an independent calendar) and tests/data/hebrew_numerals (an independent spelling of
// numbers), and the board's Hebrew names written out by identifier, so that a name table
// indexed in the wrong order is caught.

#include <chrono>
#include <map>
#include <string>

#include "hebcal/reference_tables.h"

namespace kavlon::data::testing {

using hebcal::testing::format_day;
using hebcal::testing::parse_day;
using hebcal::testing::read_table;

// n -> letters, 1 to 999.
inline const std::map<int, std::string>& reference_numbers() {
  static const auto table = [] {
    std::map<int, std::string> out;
    // A file that cannot be opened raises no error here: the reads fail and the table stays empty,
    // so a test must check the size itself.
    std::ifstream in(std::string(KAVLON_TEST_DATA) + "/hebrew_numerals/gematriya.csv");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      const auto comma = line.find(',');
      // Splits at the first comma and skips lines without one. A number that occurs twice keeps
      // its first spelling, and stoi throws if the first column is not a number. The file needs LF
      // line ends, or a carriage return would stay attached to the letters.
      if (comma != std::string::npos) out.emplace(std::stoi(line.substr(0, comma)), line.substr(comma + 1));
    }
    return out;
  }();
  return table;
}

// Month identifier -> date-line name.
inline const std::map<std::string, std::string>& month_names() {
  static const std::map<std::string, std::string> table = {
      {"Tishrei", "תשרי"}, {"Cheshvan", "חשוון"}, {"Kislev", "כסלו"}, {"Tevet", "טבת"}, {"Shevat", "שבט"},
      {"Adar", "אדר"},     {"AdarI", "אדר א׳"},   {"AdarII", "אדר ב׳"}, {"Nissan", "ניסן"}, {"Iyar", "אייר"},
      {"Sivan", "סיון"},   {"Tammuz", "תמוז"},    {"Av", "אב"},       {"Elul", "אלול"},
  };
  return table;
}

// The announcing lines call a leap year's first Adar plain "אדר".
inline std::string announced_month_name(const std::string& id) {
  // Only the first Adar changes; the second keeps its number, so the two can still be told apart.
  return id == "AdarI" ? "אדר" : month_names().at(id);
}

// Sunday first, as std::chrono::weekday::c_encoding().
inline std::string weekday_name(std::chrono::weekday day) {
  // The encoding gives 0 for Sunday to 6 for Saturday and is used as an index unchecked, so the
  // weekday must be a valid one.
  static const char* const names[7] = {"ראשון", "שני", "שלישי", "רביעי", "חמישי", "שישי", "שבת"};
  return names[day.c_encoding()];
}

// Reading identifier (hebcal names) -> portion or special Shabbat name.
inline const std::map<std::string, std::string>& reading_names() {
  // Double portions have identifiers of their own beside those of their two halves, as with
  // VayakhelPekudei, Vayakhel and Pekudei. Portions and special Shabbatot share this one map, so
  // their identifiers must stay distinct; a repeated key would silently lose one of its names.
  static const std::map<std::string, std::string> table = {
      {"Vayeilech", "וילך"}, {"Haazinu", "האזינו"}, {"Bereshit", "בראשית"}, {"Noach", "נח"},
      {"LechLecha", "לך לך"}, {"Vayera", "וירא"}, {"ChayeiSarah", "חיי שרה"}, {"Toldot", "תולדות"},
      {"Vayetzei", "ויצא"}, {"Vayishlach", "וישלח"}, {"Vayeshev", "וישב"}, {"Miketz", "מקץ"},
      {"Vayigash", "ויגש"}, {"Vayechi", "ויחי"}, {"Shemot", "שמות"}, {"Vaera", "וארא"}, {"Bo", "בא"},
      {"Beshalach", "בשלח"}, {"Yitro", "יתרו"}, {"Mishpatim", "משפטים"}, {"Terumah", "תרומה"},
      {"Tetzaveh", "תצוה"}, {"KiTisa", "כי תשא"}, {"VayakhelPekudei", "ויקהל פקודי"}, {"Vayakhel", "ויקהל"},
      {"Pekudei", "פקודי"}, {"Vayikra", "ויקרא"}, {"Tzav", "צו"}, {"Shemini", "שמיני"},
      {"TazriaMetzora", "תזריע מצורע"}, {"Tazria", "תזריע"}, {"Metzora", "מצורע"},
      {"AchareiMotKedoshim", "אחרי מות קדושים"}, {"AchareiMot", "אחרי מות"}, {"Kedoshim", "קדושים"},
      {"Emor", "אמור"}, {"BeharBechukotai", "בהר בחוקתי"}, {"Behar", "בהר"}, {"Bechukotai", "בחוקתי"},
      {"Bamidbar", "במדבר"}, {"Nasso", "נשא"}, {"Behaalotecha", "בהעלותך"}, {"Shelach", "שלח"},
      {"Korach", "קרח"}, {"ChukatBalak", "חקת בלק"}, {"Chukat", "חקת"}, {"Balak", "בלק"},
      {"Pinchas", "פינחס"}, {"MatotMasei", "מטות מסעי"}, {"Matot", "מטות"}, {"Masei", "מסעי"},
      {"Devarim", "דברים"}, {"Vaetchanan", "ואתחנן"}, {"Eikev", "עקב"}, {"Reeh", "ראה"},
      {"Shoftim", "שופטים"}, {"KiTeitzei", "כי תצא"}, {"KiTavo", "כי תבוא"},
      {"NitzavimVayeilech", "נצבים וילך"}, {"Nitzavim", "נצבים"},
      {"Shekalim", "שקלים"}, {"Zachor", "זכור"}, {"Parah", "פרה"}, {"HaChodesh", "החודש"},
  };
  return table;
}

// Festival and special-day identifier -> name; "" for Rosh Chodesh, which has none.
inline const std::map<std::string, std::string>& day_names() {
  // The map is filled inside the lambda because it is const afterwards and the numbered days are
  // added by loops.
  static const std::map<std::string, std::string> table = [] {
    std::map<std::string, std::string> out = {
        {"RoshHashana1", "ראש השנה"}, {"RoshHashana2", "ראש השנה"}, {"YomKippur", "יום כיפור"},
        {"Sukkot1", "סוכות"}, {"Sukkot2", "סוכות"}, {"SheminiAtzeret", "שמיני עצרת"},
        {"SimchatTorah", "שמחת תורה"}, {"Pesach1", "פסח"}, {"Pesach2", "פסח"},
        {"Pesach7", "שביעי של פסח"}, {"Pesach8", "אחרון של פסח"}, {"Shavuot1", "שבועות"},
        {"Shavuot2", "שבועות"}, {"TzomGedalia", "צום גדליה"}, {"AsaraBTevet", "עשרה בטבת"},
        {"TaanitEsther", "תענית אסתר"}, {"Purim", "פורים"}, {"ShushanPurim", "שושן פורים"},
        {"Tzom17Tammuz", "י\"ז בתמוז"}, {"TishaBAv", "תשעה באב"}, {"RoshChodesh", ""},
    };
    // The days of one festival period share a name and differ only in the number at the end of the
    // identifier, which starts at 1.
    for (int n = 1; n <= 6; ++n) out["CholHamoedSukkot" + std::to_string(n)] = "חוה\"מ סוכות";
    for (int n = 1; n <= 5; ++n) out["CholHamoedPesach" + std::to_string(n)] = "חוה\"מ פסח";
    for (int n = 1; n <= 8; ++n) out["Chanukah" + std::to_string(n)] = "חנוכה";
    return out;
  }();
  return table;
}

// One month of the reference calendar.
struct ReferenceMonth {
  std::uint64_t year = 0;
  std::string month;  // identifier
  // The civil day on which the 1st of the month falls; day d of the month is d - 1 days later.
  std::chrono::sys_days first_day;
  int length = 0;
  bool leap_year = false;
};

// Every month of 5660-5900, in order.
inline const std::vector<ReferenceMonth>& reference_months() {
  static const auto table = [] {
    std::vector<ReferenceMonth> out;
    // Holds the years that have an AdarII row; only the presence of a key matters.
    std::map<std::uint64_t, bool> leap;
    for (const auto& row : read_table("months.csv")) {
      // Columns are year, month identifier, first civil day and length. The leap flag is a
      // placeholder, because a year's early months are read before its AdarII row shows what kind
      // of year it is.
      out.push_back({std::stoull(row[0]), row[1], parse_day(row[2]), std::stoi(row[3]), false});
      // Relies on the month having just been appended, as it takes the year from the last element.
      if (row[1] == "AdarII") leap[out.back().year] = true;
    }
    // The second pass marks all months of a leap year. For 5787 this also reaches Tishrei, which
    // was stored as false several rows before AdarII was seen.
    for (auto& m : out) m.leap_year = leap.count(m.year) != 0;
    return out;
  }();
  return table;
}

}  // namespace kavlon::data::testing
