#pragma once
// Cleaning of Hayom Yom texts copied from a published source's day pages: the study-schedule
// preamble, weekday-and-date lines, footnote numbers glued to words, the footnotes section,
// credit lines and, in Hebrew texts, English lines go; the entry itself stays.
// Pure functions: no state, no files, no log lines; an empty input gives the empty text.

#include <string>
#include <string_view>

namespace kavlon::data {

// English entry: drops a schedule preamble (at least two of the "Torah lessons:", "Tehillim:",
// "Tanya:" lines in that order) and the weekday line after it, then the footnotes.
std::string strip_hayom_yom_preamble_en(std::string_view text);

// Cuts a footnotes heading or a numbered note list and everything after it, removes footnote
// numbers glued to words, quotation marks or punctuation, and normalises dashes and spaces.
std::string strip_hayom_yom_footnotes_en(std::string_view text);

// Hebrew entry: skips an English lead-in before a "יום " line, drops the schedule preamble
// and boiler-plate lines, and when the rest is still mostly English keeps only its lines
// without Latin letters.
std::string strip_hayom_yom_preamble_he(std::string_view text);

// Whether a line is boiler-plate of the source pages (footnotes heading, credit line,
// English schedule line, English weekday-and-date line).
bool is_hayom_yom_boilerplate_line(std::string_view line);

// 2 × Hebrew characters − 3 × ASCII letters (exposed for tests).
long hebrew_balance(std::string_view text);

}  // namespace kavlon::data
