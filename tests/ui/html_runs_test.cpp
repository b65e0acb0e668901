/*
 * Pins down how simple HTML becomes a flat list of styled text runs and how its entities are
 * decoded. The run tests squeeze each list into one compact string, so a wrong text, family, size
 * or colour shows in a single comparison.
 */
#include "ui/html_runs.h"

#include <gtest/gtest.h>

#include "gui/fonts.h"

namespace kavlon::ui {
namespace {

constexpr gui::Color kText{1, 2, 3, 255};
constexpr gui::Color kLink{9, 9, 9, 255};

// Compact form of a run list: text|family|size|colour-letter per run.
std::string describe(const std::vector<gui::TextRun>& runs) {
  std::string out;
  for (const gui::TextRun& r : runs) {
    out += "[" + r.text + "|" + (r.family == gui::kBold ? "B" : "P") + "|" + std::to_string(static_cast<int>(r.size)) + "|";
    // An unforeseen colour prints as a question mark, which no expected string has in that place,
    // so the case fails.
    out += r.color == kText ? "t" : r.color == kLink ? "l" : r.color == kHtmlBreakColor ? "g" : "?";
    out += "]";
  }
  return out;
}

TEST(SimpleHtml, RunsTagsAndBreaks) {
  struct Case {
    const char* html;
    const char* expected;
  };
  // Bold nests, and a stray closing tag does not count below zero: in the case that starts with
  // one, x and y are both bold and z is plain again.
  const Case cases[] = {
      {"<p>First</p><p>Second</p>", "[First|P|18|t][\n\n|P|14|g][Second|P|18|t][\n\n|P|14|g]"},
      {"a <b>bold</b> c", "[a |P|18|t][bold|B|18|t][ c|P|18|t]"},
      {"<i>x</i><em>y</em>", "[x|B|18|t][y|B|18|t]"},
      {"see <a href=\"https://x.org/?a=1&b=2\">here</a>.", "[see |P|18|t][here|P|18|l][.|P|18|t]"},
      {"<B>up</B>< br / >z", "[up|B|18|t][\n|P|14|g][z|P|18|t]"},
      {"</b>n<b><b>x</b>y</b>z", "[n|P|18|t][x|B|18|t][y|B|18|t][z|P|18|t]"},
      {"one<font color=red>two</font>three", "[onetwothree|P|18|t]"},
      {"<div>a</div>b<span>c</span><u>d</u>", "[a|P|18|t][\n|P|14|g][b|P|18|t][c|P|18|t][d|P|18|t]"},
      {"keep  \n spaces > here", "[keep  \n spaces > here|P|18|t]"},
      {"text <b never closed", "[text |P|18|t]"},
      {"text <br", "[text |P|18|t][\n|P|14|g]"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(compute_simple_html_runs(c.html, kText, kLink, 18)), c.expected) << c.html;
}

TEST(SimpleHtml, EntitiesDecodeInOrderOverEachOther) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The ampersand is decoded after the no-break space but before the less-than sign, so &amp;lt;
  // goes on to become < while &amp;nbsp; stops at &nbsp;.
  const Case cases[] = {
      {"&amp;lt;", "<"},
      {"&amp;nbsp;", "&nbsp;"},
      {"a&nbsp;b &quot;q&quot; it&#39;s 1&ndash;2&mdash;3 &gt;", "a b \"q\" it's 1\u20132\u20143 >"},
      {"&copy; &apos; &amp;amp;", "&copy; &apos; &amp;"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_simple_html_entities(c.in), c.out) << c.in;
  // Tags are split off before entities are decoded, so the decoded < is plain text and opens no
  // tag.
  EXPECT_EQ(describe(compute_simple_html_runs("<b>&amp;</b>&lt;", kText, kLink, 18)), "[&|B|18|t][<|P|18|t]");
}

}  // namespace
}  // namespace kavlon::ui
