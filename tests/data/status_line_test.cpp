/*
 * Checks how the status line and the ticker are put together from pieces of text: what is trimmed,
 * which configured pieces are dropped, and which notices go in front of the ticker. The coverage
 * notices depend on the first and last day of the offline dataset, which the manifest test pins.
 * The coverage and ticker tables are written against those same days, so a dataset with other
 * dates changes all three.
 */
#include "data/status_line.h"

#include <gtest/gtest.h>

#include "base/iso_date.h"

namespace kavlon::data {
namespace {

using namespace std::chrono;

// The bullet appears only when both sides still have text after trimming, so a blank side leaves
// no dangling separator.
TEST(StatusLine, AppendStatus) {
  EXPECT_EQ(append_status("  a ", " b\n"), "a • b");
  EXPECT_EQ(append_status(" a ", "  "), "a");
  EXPECT_EQ(append_status("", " b "), "b");
  EXPECT_EQ(append_status(" ", ""), "");
}

// The parts are joined in the order notes, configured text, molad text. Only the configured text
// is filtered: it is split at bullets and a piece holding a marker goes whole, while its
// neighbours stay. The notes here hold such markers themselves and come through intact.
TEST(StatusLine, MarkerFilter) {
  const std::string notes = "מוריד הטל • אין אומרים תחנון";
  struct Case {
    const char* name;
    const char* configured;
    const char* molad;
    const char* expected;
  };
  const Case cases[] = {
      {"empty configured and no molad is the notes", "", "", "מוריד הטל • אין אומרים תחנון"},
      {"middle piece with a marker dropped", "קידוש בשעה 9 • אומרים מוריד הטל • שיעור אחרי מנחה", "",
       "מוריד הטל • אין אומרים תחנון • קידוש בשעה 9 • שיעור אחרי מנחה"},
      {"text without bullets holding a marker dropped whole", "היום אין אומרים תחנון בבית הכנסת", "",
       "מוריד הטל • אין אומרים תחנון"},
      {"bullets and spaces only add nothing", " • •  • ", "", "מוריד הטל • אין אומרים תחנון"},
      {"every marker", "משיב הרוח • ותן טל ומטר • ותן ברכה • מולד • ok", "", "מוריד הטל • אין אומרים תחנון • ok"},
      {"molad text last", "ok", " המולד יהיה ביום ב ", "מוריד הטל • אין אומרים תחנון • ok • המולד יהיה ביום ב"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compute_status_line(notes, c.configured, c.molad), c.expected) << c.name;
  }
  EXPECT_EQ(compute_status_line("", "a • b", ""), "a • b");
}

TEST(StatusLine, ManifestDates) {
  EXPECT_EQ(dataset_manifest_date("start_date"), year{2026} / February / 12);
  EXPECT_EQ(dataset_manifest_date("end_date"), year{2029} / February / 11);
  EXPECT_EQ(dataset_manifest_date("generated_at"), year{2026} / February / 13);
  EXPECT_EQ(dataset_manifest_date("expected_days"), std::nullopt);
  EXPECT_EQ(dataset_manifest_date("missing"), std::nullopt);
  // A line without an equals sign is skipped, spaces around the key are accepted, and the first of
  // two entries for one key wins.
  EXPECT_EQ(manifest_date_in("no equals\n k = \"2026-01-02\"\nk = \"2027-01-01\"", "k"), year{2026} / January / 2);
  // Shaped like a date, but February has no 30th, so it is refused rather than carried into March.
  EXPECT_EQ(manifest_date_in("k = \"2026-02-30\"", "k"), std::nullopt);
}

TEST(StatusLine, CoverageNotices) {
  struct Case {
    year_month_day date;
    std::optional<std::string> expected;
  };
  // Both end days count as covered: the first gives no notice and the last says 0 days, not
  // expired. The countdown starts at 90 days: from 13 November to 11 February is 17 + 31 + 31 + 11
  // = 90, and one day earlier there is no notice.
  const Case cases[] = {
      {year{2026} / February / 11, "Offline daily content starts on 2026-02-12"},
      {year{2026} / February / 12, std::nullopt},
      {year{2028} / November / 12, std::nullopt},
      {year{2028} / November / 13, "Offline daily content expires in 90 days (2029-02-11)"},
      {year{2029} / February / 11, "Offline daily content expires in 0 days (2029-02-11)"},
      {year{2029} / February / 12, "Offline daily content expired on 2029-02-11"},
  };
  for (const auto& c : cases) EXPECT_EQ(dataset_coverage_warning(c.date), c.expected) << format_iso_date(c.date);
}

TEST(StatusLine, TickerNotices) {
  // Far enough from both ends of the dataset to bring no coverage notice.
  const auto inside = year{2027} / June / 1;
  const auto after = year{2030} / January / 1;
  const std::optional<std::string> sun = "invalid latitude";
  struct Case {
    const char* name;
    const char* ticker;
    std::optional<std::string> sun_error;
    year_month_day date;
    const char* expected;
  };
  const Case cases[] = {
      {"no notices leaves the text untouched", "  T ", std::nullopt, inside, "  T "},
      {"sun notice in front", "T", sun, inside, "Configuration error: invalid latitude | T"},
      {"both notices and an empty text", "", sun, after,
       "Configuration error: invalid latitude | Offline daily content expired on 2029-02-11"},
      {"a blank text leaves the notice alone", "   ", std::nullopt, after, "Offline daily content expired on 2029-02-11"},
      {"text kept untrimmed after notices", " T", std::nullopt, after, "Offline daily content expired on 2029-02-11 |  T"},
  };
  // Once there is a notice, a blank text is left out, but any other keeps its own spaces, hence
  // the two spaces before the last T.
  for (const auto& c : cases) EXPECT_EQ(compute_ticker(c.ticker, c.sun_error, c.date), c.expected) << c.name;
}

}  // namespace
}  // namespace kavlon::data
