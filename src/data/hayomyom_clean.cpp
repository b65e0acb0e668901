/*
 * Reduces daily texts to their body by dropping lead-ins, study schedules, footnotes and
 * boilerplate. The English path removes a schedule block and the weekday line after it, then hands
 * the rest to the footnote stripper. The Hebrew path uses hebrew_balance to find where the Hebrew
 * part begins, skips its schedule, filters boilerplate lines and, if Latin letters still outweigh
 * Hebrew, drops the lines holding them. Both paths need at least two schedule lines before cutting
 * a block off the top, so one lookalike line is not enough.
 */
#include "data/hayomyom_clean.h"

#include <array>
#include <vector>

#include "base/utf8.h"
#include "base/white_space.h"
#include "data/dataset_text.h"
#include "data/regex_engine.h"

namespace kavlon::data {

namespace {

// The trailing space makes the name a whole word: "Sunday morning" matches, "Sunday's" does not.
constexpr std::array<std::string_view, 7> kWeekdayPrefixes = {"Sunday ",   "Monday ", "Tuesday ", "Wednesday ",
                                                              "Thursday ", "Friday ", "Saturday "};

// Dataset texts may begin with a byte-order mark; it is trimmed like white space.
bool is_white_space_or_bom(char32_t c) { return is_white_space(c) || c == 0xFEFF; }

bool starts_with_weekday(std::string_view line) {
  std::string_view t = trim_white_space_start(line);
  for (auto w : kWeekdayPrefixes) {
    if (t.starts_with(w)) return true;
  }
  return false;
}

std::size_t first_non_blank(const std::vector<std::string_view>& lines, std::size_t from) {
  while (from < lines.size() && is_blank(lines[from])) ++from;
  return from;
}

// The digit has to stand alone: "1.", "1)" and "1 " match, "10." does not.
bool is_numbered_note_start(std::string_view line, char digit) {
  std::string_view t = trim_white_space_start(line);
  if (t.size() < 2 || t[0] != digit) return false;
  return t[1] == '.' || t[1] == ')' || t[1] == ' ';
}

bool has_ascii_letter(std::string_view s) {
  for (char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
}

}  // namespace

// Hebrew characters, points included, weigh +2, ASCII letters -3 and anything else 0. Three Hebrew
// letters and two Latin ones cancel out (6 - 6), so a positive result needs Hebrew to lead by more
// than 3 to 2.
long hebrew_balance(std::string_view text) {
  long balance = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char decoded = decode_utf8_char(text, i);
    const char32_t c = decoded.code_point;
    i += decoded.size;
    if ((c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F)) {
      balance += 2;
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      balance -= 3;
    }
  }
  return balance;
}

bool is_hayom_yom_boilerplate_line(std::string_view line) {
  std::string_view t = trim_white_space(line);
  if (t == "FOOTNOTES") return true;
  for (std::string_view p : {"Compiled and arranged by", "Torah lessons:", "Tehillim:", "Tanya:"}) {
    if (t.starts_with(p)) return true;
  }
  return starts_with_weekday(t);
}

std::string strip_hayom_yom_footnotes_en(std::string_view input) {
  static const Regex heading = Regex::fixed(R"((?im)^\s*(FOOTNOTES|Footnotes|הערות)\s*$)");
  static const Regex after_letter = Regex::fixed(R"(([A-Za-z])([1-9]\d{0,2})([\s.,;:!?\"'”“’)\]]|$))");
  static const Regex after_quote = Regex::fixed(R"((["'”“’)\]])([1-9]\d{0,2})([\s.,;:!?]|$))");
  static const Regex after_punct = Regex::fixed(R"(([.,;:!?])([1-9]\d{0,2})([\s.,;:!?\"'”“’)\]]|$))");

  std::string text(input);
  // The heading has to be alone on its line; everything from the first one on is cut.
  if (auto m = heading.find(text)) text.resize(m->begin());

  // Removes note numbers of one to three digits attached to the preceding character: "word12."
  // becomes "word.". In "word 12" the space prevents a match, and "word1234" has too many digits.
  // $1 and $3 put the neighbouring characters back.
  text = after_letter.replace(text, "$1$3");
  text = after_quote.replace(text, "$1$3");
  text = after_punct.replace(text, "$1$3");

  {
    auto lines = split_lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!is_numbered_note_start(lines[i], '1')) continue;
      std::size_t next = first_non_blank(lines, i + 1);
      // A line starting with 1 counts as the start of the notes only if the next non-blank line
      // starts with 2; a lone "1." stays in the text.
      if (next < lines.size() && is_numbered_note_start(lines[next], '2')) {
        // `lines` holds views into `text`. The new string is complete before it is assigned, and
        // the loop has to end here because the views are no longer valid afterwards.
        text = std::string(trim_white_space(join_lines(lines, 0, i)));
        break;
      }
    }
  }

  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const Utf8Char decoded = decode_utf8_char(text, i);
    const char32_t c = decoded.code_point;
    i += decoded.size;
    if ((c >= 0x2010 && c <= 0x2014) || c == 0x2212 || c == 0x00AD) {
      out += '-';
    } else if (c == 0x00A0 || c == 0x202F) {
      out += ' ';
    } else if (c == 0xFEFF || c == 0x200B || c == 0x0000) {
      // dropped
    } else {
      // Copies the character's original bytes instead of encoding it again.
      out.append(text, start, i - start);
    }
  }
  return out;
}

std::string strip_hayom_yom_preamble_en(std::string_view input) {
  std::string_view trimmed = trim_code_points(input, &is_white_space_or_bom);
  if (trimmed.empty()) return {};
  auto lines = split_lines(trimmed);
  std::size_t i = first_non_blank(lines, 0);
  int counted = 0;
  // The lines are expected in this order and directly below one another, but each may be absent:
  // "Torah lessons:" followed by "Tanya:" counts two.
  for (std::string_view p : {"Torah lessons:", "Tehillim:", "Tanya:"}) {
    if (i < lines.size() && line_starts_with(lines[i], p)) {
      ++counted;
      ++i;
    }
  }
  // Too few to be a schedule, so the whole trimmed text goes on, including any line just counted.
  if (counted < 2) return strip_hayom_yom_footnotes_en(trimmed);

  i = first_non_blank(lines, i);
  std::string body(trim_white_space(join_lines(lines, i)));
  auto body_lines = split_lines(body);
  // The weekday line is dropped only after a schedule was found above it.
  if (!body_lines.empty() && starts_with_weekday(body_lines[0])) {
    body = std::string(trim_white_space(join_lines(body_lines, 1)));
  }
  return strip_hayom_yom_footnotes_en(body);
}

std::string strip_hayom_yom_preamble_he(std::string_view input) {
  std::string_view trimmed = trim_code_points(input, &is_white_space_or_bom);
  if (trimmed.empty()) return {};
  auto all = split_lines(trimmed);

  // An English lead-in ends where the text from a "יום " line on is most Hebrew.
  long best = hebrew_balance(trimmed);
  std::size_t start = 0;
  {
    // Balance of lines j..end, computed from the back to stay linear.
    std::vector<long> suffix(all.size() + 1, 0);
    for (std::size_t j = all.size(); j-- > 0;) suffix[j] = suffix[j + 1] + hebrew_balance(all[j]);
    for (std::size_t j = 0; j < all.size(); ++j) {
      if (line_starts_with(all[j], "יום ") && suffix[j] > best) {
        best = suffix[j];
        start = j;
      }
    }
  }
  std::vector<std::string_view> lines(all.begin() + static_cast<std::ptrdiff_t>(start), all.end());

  std::size_t o = first_non_blank(lines, 0);
  int count = 0;
  // The day line is skipped only to reach the schedule; if fewer than two schedule lines follow,
  // keep_from stays 0 and the line is kept.
  if (o < lines.size() && line_starts_with(lines[o], "יום ")) o = first_non_blank(lines, o + 1);
  if (o < lines.size() && line_starts_with(lines[o], "שיעורים")) {
    if (o + 1 >= lines.size()) {
      count = 1;
      o += 1;
    } else if (line_starts_with(lines[o + 1], "תהלים") || line_starts_with(lines[o + 1], "תהילים")) {
      if (o + 2 >= lines.size()) {
        count = 2;
        o += 2;
      } else if (line_starts_with(lines[o + 2], "תניא")) {
        count = 3;
        o += 3;
      } else {
        count = 2;
        o += 2;
      }
    } else {
      count = 1;
      o += 1;
    }
  }
  // English schedule lines add to the same count, so one Hebrew and one English line together
  // reach two.
  for (std::string_view p : {"Torah lessons:", "Tehillim:", "Tanya:"}) {
    if (o < lines.size() && line_starts_with(lines[o], p)) {
      ++count;
      ++o;
    }
  }
  std::size_t keep_from = 0;
  if (count >= 2) keep_from = first_non_blank(lines, o);

  std::vector<std::string_view> kept;
  for (std::size_t j = keep_from; j < lines.size(); ++j) {
    // Applies to every remaining line, not just those at the top.
    if (!is_hayom_yom_boilerplate_line(lines[j])) kept.push_back(lines[j]);
  }
  std::string result(trim_white_space(join_lines(kept)));

  if (hebrew_balance(result) < 0) {
    std::vector<std::string_view> hebrew_only;
    auto result_lines = split_lines(result);
    for (auto l : result_lines) {
      // A line goes whole if it holds even one ASCII letter, Hebrew included, so the result can
      // end up empty.
      if (!has_ascii_letter(l)) hebrew_only.push_back(l);
    }
    result = std::string(trim_white_space(join_lines(hebrew_only)));
  }
  return result;
}

}  // namespace kavlon::data
