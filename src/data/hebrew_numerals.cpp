#include "data/hebrew_numerals.h"

#include <string_view>
#include <vector>

namespace kavlon::data {

namespace {

constexpr std::string_view kUnits[10] = {"", "א", "ב", "ג", "ד", "ה", "ו", "ז", "ח", "ט"};
constexpr std::string_view kTens[10] = {"", "י", "כ", "ל", "מ", "נ", "ס", "ע", "פ", "צ"};
constexpr std::string_view kHundreds[4] = {"", "ק", "ר", "ש"};
constexpr std::string_view kGeresh = "\u05F3";
constexpr std::string_view kGershayim = "\u05F4";

}  // namespace

std::string hebrew_number(std::uint16_t n) {
  // Collect letters first: the punctuation goes before the last one, and every letter here
  // is two bytes of UTF-8, but keeping them apart avoids relying on that.
  std::vector<std::string_view> letters;
  unsigned rest = n;
  while (rest >= 400) {
    letters.push_back("ת");
    rest -= 400;
  }
  if (rest >= 100) {
    letters.push_back(kHundreds[rest / 100]);
    rest %= 100;
  }
  if (rest == 15 || rest == 16) {
    letters.push_back("ט");
    letters.push_back(kUnits[rest - 9]);
  } else {
    if (rest >= 10) letters.push_back(kTens[rest / 10]);
    if (rest % 10 != 0) letters.push_back(kUnits[rest % 10]);
  }

  std::string out;
  if (letters.empty()) return out;
  if (letters.size() == 1) {
    out.append(letters[0]);
    out.append(kGeresh);
    return out;
  }
  for (std::size_t i = 0; i + 1 < letters.size(); ++i) out.append(letters[i]);
  out.append(kGershayim);
  out.append(letters.back());
  return out;
}

}  // namespace kavlon::data
