/*
 * Feeds raw day texts through the English and Hebrew Hayom Yom cleaners and compares each result
 * byte for byte, then checks the line test and the letter balance for Hebrew texts on their own.
 * The tables set near misses beside real matches, so a loosened pattern fails on a row that must
 * stay as it is. The two cleaners follow different rules for single schedule lines and for line
 * ends, so a row cannot simply be moved from one table to the other.
 */
#include "data/hayomyom_clean.h"

#include <gtest/gtest.h>

#include <string>

namespace kavlon::data {
namespace {

struct Case {
  // Printed when the row fails; the loops use EXPECT, so one bad row does not hide the rows after
  // it.
  const char* name;
  std::string input;
  std::string expected;
};

// The two cuts at the end of a text leave different tails: a footnotes heading keeps one line
// break ("Body text.\n"), while a numbered list takes the blank line before it too ("Body."). Line
// ends are only rewritten to LF when a preamble was cut; without one, CRLF passes through.
TEST(HayomYomCleanEn, PreambleAndFootnotes) {
  const Case cases[] = {
      {"full preamble with weekday line",
       "Torah lessons: Chumash: Vayakhel, Shvi'i.\nTehillim: 44-48.\nTanya: Ch. 3.\n\n"
       "Sunday 12 Adar 5786\nOne should learn.\n",
       "One should learn."},
      {"two schedule lines are a preamble",
       "\uFEFF  \nTorah lessons: x\nTehillim: y\nBody here.", "Body here."},
      {"Tanya alone is no preamble", "Tanya: Ch. 3.\nBody.", "Tanya: Ch. 3.\nBody."},
      {"Tehillim alone is no preamble", "Tehillim: 1-5.\nBody.", "Tehillim: 1-5.\nBody."},
      {"schedule out of order is no preamble", "Tehillim: 1\nTorah lessons: 2\nBody", "Tehillim: 1\nTorah lessons: 2\nBody"},
      {"footnote after word before full stop", "the mitzvah3. Then", "the mitzvah. Then"},
      {"number after space stays", "in 1772 and chapter 12.", "in 1772 and chapter 12."},
      {"verse reference after colon ending sentence", "Bereishis 1:27.", "Bereishis 1:."},
      {"number after closing quote", "\u201Cthe light\u201D12 shines", "\u201Cthe light\u201D shines"},
      {"number after bracket at end", "(see there)4", "(see there)"},
      {"number between word and quotation mark", "the word3\" said", "the word\" said"},
      {"a backslash is no footnote end", "word1\\x", "word1\\x"},
      {"zero-led and four-digit numbers stay", "word05 word1234 end", "word05 word1234 end"},
      {"footnotes heading in any case cuts the rest", "Body text.\n\nfootnotes\n1. Note.", "Body text.\n"},
      {"Hebrew footnotes heading", "Body.\n  הערות  \nnote", "Body.\n"},
      {"numbered list cuts the rest", "Body.\n\n1. First note\n\n2. Second note", "Body."},
      {"numbered list needs a second item", "Body.\n1. Only one\nMore", "Body.\n1. Only one\nMore"},
      {"dashes and spaces normalised", "a\u2013b\u2014c\u2212d\u00ADe\u00A0f\u202Fg\u200Bh\uFEFF",
       "a-b-c-d-e f gh"},
      {"CRLF kept without preamble", "Line one\r\nLine two", "Line one\r\nLine two"},
      {"CRLF joined with LF after preamble", "Torah lessons: a\r\nTehillim: b\r\n\r\nOne\r\nTwo", "One\nTwo"},
      {"empty", "", ""},
      {"white space only", " \n\t\u00A0\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(strip_hayom_yom_preamble_en(c.input), c.expected) << c.name;
}

// A lone "Tehillim: 1-5" goes here as boilerplate wherever its line stands, although the English
// cleaner keeps it. CRLF becomes LF even when nothing else is removed, and the last line break is
// dropped.
TEST(HayomYomCleanHe, PreambleBoilerplateAndLeadIn) {
  const Case cases[] = {
      {"English lead-in before day line dropped",
       "Compiled by the editors of the site\nThis is the English part\n"
       "יום ראשון י\"ב אדר\nשיעורים: חומש\nתהלים: מד-מח\nתניא: פרק ג\n\nתוכן היום",
       "תוכן היום"},
      {"schedule in English after Hebrew day line",
       "יום שני\n\nTorah lessons: x\nTehillim: y\nTanya: z\n\nגוף הטקסט", "גוף הטקסט"},
      {"single schedule line kept, but boilerplate removed", "שיעורים: חומש\nגוף", "שיעורים: חומש\nגוף"},
      {"schedule of two at end", "שיעורים: א\nתהילים: ב", ""},
      {"boilerplate lines dropped, phrase later in line stays",
       "גוף\nTehillim: 1-5\nMonday 3 Adar 5786\nאמר דוד המלך בספר Tehillim: אחד\nFOOTNOTES\nCompiled and arranged by X",
       "גוף\nאמר דוד המלך בספר Tehillim: אחד"},
      {"mostly English keeps only lines without Latin letters",
       "This is a long English paragraph here\nanother English line again\nשורה", "שורה"},
      {"CRLF becomes LF", "שורה א\r\nשורה ב\r\n", "שורה א\nשורה ב"},
      {"empty", "", ""},
      {"white space and BOM only", "\uFEFF \n ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(strip_hayom_yom_preamble_he(c.input), c.expected) << c.name;
}

// A match must begin the line, apart from leading spaces, so "Say Tehillim: 1" is no boilerplate.
// FOOTNOTES counts in capitals only, unlike the heading that the English cleaner cuts at.
TEST(HayomYomCleanHe, BoilerplateLineTest) {
  const std::pair<const char*, bool> cases[] = {
      {"FOOTNOTES", true},        {"  FOOTNOTES  ", true},        {"Footnotes", false},
      {"Compiled and arranged by the Rebbe", true},                 {"Torah lessons: Chumash", true},
      {"Tehillim: 1", true},      {"Tanya: 2", true},             {"Sunday 1 Adar", true},
      {"Shabbat 1 Adar", false},  {"Sundays are", false},         {"Say Tehillim: 1", false},
      {"", false},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(is_hayom_yom_boilerplate_line(line), expected) << line;
}

// The sum is 8 - 9 = -1: a Hebrew character weighs 2 and a Latin letter 3, so four Hebrew
// characters still lose against three Latin letters. Digits and spaces weigh nothing.
TEST(HayomYomCleanHe, BalanceCountsPointsAndPresentationForms) {
  // Two Hebrew letters, one point (U+05B8), one presentation form (U+FB2E); three Latin letters.
  EXPECT_EQ(hebrew_balance("\u05D0\u05B8\u05D1\uFB2E abc 123"), 2 * 4 - 3 * 3);
}

}  // namespace
}  // namespace kavlon::data
