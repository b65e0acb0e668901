#pragma once
// Numbers written in Hebrew letters, as the board's dates, chapters and years show them.

#include <cstdint>
#include <string>

namespace kavlon::data {

// Letters for n >= 1 with geresh (U+05F3) after a single letter and gershayim (U+05F4)
// before the last of several: 1 "א׳", 23 "כ״ג", 786 "תשפ״ו". Ordinary letter forms only, never
// final forms. A number ending in 15 or 16 takes ט״ו / ט״ז, never the letters of God's name
// (715 is "תשט״ו"). Thousands are spelled as further ת letters, so callers reduce a year
// modulo 1000 first. 0 has no letters and gives "".
std::string hebrew_number(std::uint16_t n);

}  // namespace kavlon::data
