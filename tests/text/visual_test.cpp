#include "text/visual.h"

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "text/unicode.h"

namespace kavlon::text {
namespace {

struct Case {
  const char* name;
  const char* logical;
  const char* visual;
};

// Expected orders worked out by hand from the bidirectional algorithm's rules.
const Case kCases[] = {
    {"empty", "", ""},
    {"english unchanged", "Shabbat ends: 7:42", "Shabbat ends: 7:42"},
    {"digits only unchanged", "1,200 (3)", "1,200 (3)"},
    {"word reversed", "שלום", "םולש"},
    {"number moves as block", "פרק 3", "3 קרפ"},
    {"colon stays on hebrew side", "הדלקת נרות: 4:25", "4:25 :תורנ תקלדה"},
    {"brackets mirrored at odd level", "שלום (עולם)", "(םלוע) םולש"},
    {"number after latin joins it (W7)", "שיעור Torah 5:30", "Torah 5:30 רועיש"},
    {"currency sign joins number", "מחיר ₪1,200", "₪1,200 ריחמ"},
    {"range of numbers", "פרקים 77-78", "77-78 םיקרפ"},
    {"ltr paragraph keeps english", "Hello שלום world", "Hello םולש world"},
    {"brackets in ltr line not mirrored", "Hi (שלום)", "Hi (םולש)"},
    {"lines independent", "שלום\nHello (x)\n", "םולש\nHello (x)\n"},
    {"empty line kept", "שלום\n\nעולם", "םולש\n\nםלוע"},
    {"angle quotes mirrored", "«שלום»", "«םולש»"},
    // Points are reversed with their letters and so come just before them: the toolkit draws
    // a zero-advance point at the pen, which is then over the letter drawn next.
    {"points precede their letter", "שָׁלוֹם", "ם\u05B9ול\u05C1\u05B8ש"},
};

class VisualTable : public ::testing::TestWithParam<Case> {};

TEST_P(VisualTable, MatchesHandOrder) {
  const Case& c = GetParam();
  EXPECT_EQ(visual(c.logical), c.visual) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Lines, VisualTable, ::testing::ValuesIn(kCases));

struct ParagraphCase {
  const char* name;
  const char* paragraph;
  std::vector<std::string> logical_lines;  // as wrapping cut it, break spaces dropped
  std::vector<std::string> visual;
};

// The paragraph's direction and its neutrals are settled over the whole paragraph, then each
// line is reordered on its own.
TEST(VisualLines, OneDirectionPerParagraph) {
  const ParagraphCase cases[] = {
      {"rtl paragraph, colon before more english",
       "שגיאה בפתיחה: ffmpeg: Connection refused",
       {"שגיאה בפתיחה: ffmpeg:", "Connection refused"},
       {"ffmpeg: :החיתפב האיגש", "Connection refused"}},
      {"ltr paragraph, a line starting in hebrew stays ltr",
       "Error reading הלכות file: permission denied",
       {"Error reading", "הלכות file: permission", "denied"},
       {"Error reading", "תוכלה file: permission", "denied"}},
      {"one line is visual()", "הדלקת נרות: 4:25", {"הדלקת נרות: 4:25"}, {"4:25 :תורנ תקלדה"}},
      {"no hebrew comes back as it is", "Shabbat ends: 7:42 (x)", {"Shabbat ends:", "7:42 (x)"},
       {"Shabbat ends:", "7:42 (x)"}},
      {"trailing space of a line goes to its end", "שלום עולם רב", {"שלום ", "עולם רב"}, {" םולש", "בר םלוע"}},
  };
  for (const ParagraphCase& c : cases) {
    const std::string_view para = c.paragraph;
    std::vector<LineSpan> spans;
    std::size_t at = 0;
    for (const std::string& l : c.logical_lines) {
      const std::size_t b = para.find(l, at);
      ASSERT_NE(b, std::string_view::npos) << c.name;
      spans.push_back({b, b + l.size()});
      at = b + l.size();
    }
    EXPECT_EQ(visual_lines(para, spans), c.visual) << c.name;
  }
  // The first line of the first case on its own ends right to left: the fault this avoids.
  EXPECT_EQ(visual("שגיאה בפתיחה: ffmpeg:"), ":ffmpeg :החיתפב האיגש");
}

TEST(Visual, KeepsEveryCharacterOfALine) {
  const std::string logical = "שלום עולם 12:30 ABC [x] ₪ • …";
  auto a = decode_utf8(logical);
  auto b = decode_utf8(visual(logical));
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
}

TEST(Unicode, Classify) {
  EXPECT_TRUE(contains_hebrew("abc \uFB2A"));
  EXPECT_FALSE(contains_hebrew("abc 123"));
}

}  // namespace
}  // namespace kavlon::text
