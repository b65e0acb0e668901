/*
 * Covers the way from a saved day page to the Jewish History text. The extractor cuts the history
 * block out of the page and rebuilds it as bold titles and bodies, other functions clean plain
 * text, and a cache keeps the extracted HTML together with its date. The extractor returns nullopt
 * when it finds no complete block or no entries in it, but an empty text when there are titles and
 * no bodies, and the tests hold these results apart.
 */
#include "data/history_extract.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "data/dataset_log_once.h"
#include "data/history_day_raw.h"

namespace kavlon::data {
namespace {

using namespace std::chrono;

// Binary mode keeps the line ends as they are on disk, since the results are compared byte for
// byte. A missing file reads as an empty page.
std::string read_fixture(const std::string& rel) {
  std::ifstream in(std::string(KAVLON_TEST_DATA) + "/datasets/" + rel, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A title is followed by one line break tag and a body by two. The line break and spaces inside
// the literals belong to the expected bytes. The cache test compares with the same text, so the
// cache must hand on the extractor's result unchanged.
constexpr const char* kFixtureHtml =
    "<b>Purim &amp; Megillah</b><br><p>The first Purim, in 3405.</p>\n    <br><br>"
    "<b>Passing of R. Moshe</b><br><p>entries for this day.</p>\n    <br><br>";

TEST(HistoryExtract, RawPageWithTwoTitlesAndThreeBodies) {
  auto html = extract_jewish_history_html(read_fixture("day_raw/2026-03-01.html"));
  ASSERT_TRUE(html);
  EXPECT_EQ(*html, kFixtureHtml);
}

TEST(HistoryExtract, PageShapes) {
  const std::string head = "<div id=\"jewish_history\">";
  // The end of the block is recognised by the break_floats element after the closing tag; a row
  // below shows that another class there gives no result.
  const std::string tail = "</div>\n<div class=\"break_floats\"></div>";
  const std::string body1 = "<div id=\"JewishHistoryBody1\" class=\"details\"> <p>A</p> </div>";
  const std::string body2 = "<div id=\"JewishHistoryBody2\" class=\"details\"><p>B</p></div>";
  // The title is decoded and then escaped again, so &lt; must come out as &lt; and neither as a
  // bare bracket nor escaped twice.
  const std::string title = "<div class=\"link header\"><a>T &lt;1&gt;</a></div>";
  struct Case {
    const char* name;
    std::string page;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"bodies without titles follow one another", head + body1 + body2 + tail, "<p>A</p><br><br><p>B</p><br><br>"},
      {"titles without bodies give the empty text", head + title + tail, ""},
      {"title markup characters escaped again", head + title + body1 + tail, "<b>T &lt;1&gt;</b><br><p>A</p><br><br>"},
      {"block without entries", head + "<p>nothing</p>" + tail, std::nullopt},
      {"no break_floats after the block", head + body1 + "</div><div class=\"other\">", std::nullopt},
      {"empty title left out", head + "<div class=\"link header\"><a> <i></i> </a></div>" + body1 + tail,
       "<p>A</p><br><br>"},
      {"Hebrew links paragraph removed",
       head + "<div id=\"JewishHistoryBody1\" class=\"details\"><p>X</p><p> <b>קישורים :</b> y</p></div>" + tail,
       "<p>X</p><br><br>"},
      {"upper-case tags and biography without article",
       head + "<DIV ID=\"JewishHistoryBody1\" CLASS=\"details\"><P>X</P><p>read Biography: z</p></DIV>" + tail,
       "<P>X</P><br><br>"},
  };
  for (const auto& c : cases) EXPECT_EQ(extract_jewish_history_html(c.page), c.expected) << c.name;
}

TEST(HistoryExtract, HostilePageEndsWithoutResult) {
  // Thousands of entry openings that never close: every search gives up at its limits instead
  // of scanning the rest of the page again from each opening.
  std::string page = "<div id=\"jewish_history\">";
  // Each round opens a title and a body and closes neither. Only the page as a whole ends with a
  // closing tag and the break_floats element. No time is measured, so a search that rescans from
  // each opening would show only as a slow run.
  for (int i = 0; i < 3000; ++i) page += "<div class=\"link header\"><a>x <div id=\"JewishHistoryBody1\" class=\"details\">";
  page += "</div>\n<div class=\"break_floats\">";
  auto html = extract_jewish_history_html(page);
  // Whatever the limits leave, the page yields no entry text and the call returns.
  EXPECT_TRUE(!html || html->find("<b>") == std::string::npos);
}

TEST(HistoryExtract, StripTagsAndDecodeOrder) {
  // Tags are removed before entities are decoded, or the brackets made from &lt; and &gt; would be
  // stripped as a tag. &amp; is decoded before &lt;, which turns &amp;lt; into a single bracket.
  EXPECT_EQ(html_strip_tags_and_decode("<i>a</i>&nbsp;&amp;lt;&quot;&#39;&lt;&gt;&ndash;&mdash;"), "a <\"'<>\u2013\u2014");
}

TEST(HistoryExtract, ReferencePhrases) {
  // Case is ignored and white space of any kind may part the words, even a line break, but there
  // must be some: the run-together form below stays.
  EXPECT_EQ(sanitize_history_reference_phrases("See TEXT\n and\tLinks  FOR today"), "See entries for today");
  EXPECT_EQ(sanitize_history_reference_phrases("textandlinks for"), "textandlinks for");
}

// Link labels count only in the listed spelling, so "links:" stays, while the read-more and
// biography lines match in any case. A dropped line takes its line break along, but blank lines in
// the text survive.
TEST(HistoryExtract, PlainTextFilters) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"link labels in exact case dropped", "Event one\nLinks: a\n  Link: b\nקישור: c\nקישורים: d\nlinks: kept",
       "Event one\nlinks: kept"},
      {"read more and biography in any case dropped", "A\nREAD MORE: x\nRead A Biography: y\n\nB", "A\n\nB"},
      {"one navigation text is not enough", "Ask the Rabbi about it\nLinks: x", "Ask the Rabbi about it"},
      {"reference phrase reworded", "Text and links for Adar", "entries for Adar"},
  };
  for (const auto& c : cases) EXPECT_EQ(compute_plain_jewish_history(c.input), c.expected) << c.name;
}

TEST(HistoryExtract, NavigationBlockRefusedAndWarnedOncePerText) {
  const std::string nav = "History\nJEWISH QUIZZES\nask the rabbi";
  // Remembers the last outcome between calls. Three refusals in a row warn once, the clean text in
  // between resets it, and the next refusal warns again, which makes two warnings.
  LogOnce once;
  // The plain name testing must mean GoogleTest here. Including hebrew_test_tables.h would bring
  // in kavlon::data::testing, which hides it inside this namespace.
  testing::internal::CaptureStdout();
  for (int second = 0; second < 3; ++second) EXPECT_EQ(compute_plain_jewish_history(nav, &once), "");
  EXPECT_EQ(compute_plain_jewish_history("clean text", &once), "clean text");
  EXPECT_EQ(compute_plain_jewish_history(nav, &once), "");
  std::string out = testing::internal::GetCapturedStdout();
  const std::string warning = "discarding Chabad page navigation found in Jewish History content";
  std::size_t count = 0;
  for (std::size_t at = out.find(warning); at != std::string::npos; at = out.find(warning, at + 1)) ++count;
  EXPECT_EQ(count, 2u) << out;
}

TEST(HistoryDayRaw, ReadOncePerDateAndOnlyWhenEnabled) {
  const std::filesystem::path datasets = std::string(KAVLON_TEST_DATA) + "/datasets";
  const auto day = year{2026} / March / 1;
  DayRawCache off;
  // The folder is the right one, so the empty result comes from the disabled flag alone.
  off.maybe_reload(day, false, (datasets / "day_raw").string(), std::nullopt);
  EXPECT_EQ(off.html(), "");

  DayRawCache cache;
  // A relative folder found through the configuration folder.
  cache.maybe_reload(day, true, "day_raw", datasets);
  EXPECT_EQ(cache.html(), kFixtureHtml);
  cache.maybe_reload(year{2026} / March / 2, true, "day_raw", datasets);
  // A day that yields no text must clear the one from the day before, and the date still moves on.
  EXPECT_EQ(cache.html(), "");
  EXPECT_EQ(cache.date(), year{2026} / March / 2);
}

}  // namespace
}  // namespace kavlon::data
