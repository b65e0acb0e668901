// The dataset steps inside ConfigProvider::get: per-day overrides over datasets over the
// configured content, the reload rules, and the coverage notices in front of the ticker.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "data/config_provider.h"
#include "support/temp_folder.h"

namespace kavlon::data {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Holds a temporary config folder and a configuration that tests fill before creating a provider.
// The configured texts are the lowest layer, visible wherever neither an override nor a dataset
// supplies a value.
class DatasetProviderTest : public testing::Test {
 protected:
  DatasetProviderTest() {
    config_.timezone = "America/New_York";
    config_.datasets.day_raw_enabled = true;
    config_.content.daily_thought_he = "מחשבה מהתצורה";
    config_.content.mispalelim_he = {"א", "ב"};
    config_.content.hayom_yom_en = "Configured English.";
    config_.content.bottom_status_he = "קידוש";
  }
  // Paths are relative to the config folder, where the provider looks for its content. Each write
  // gets a later modification time, so a rewrite is noticed even within the same second.
  void put(const std::string& rel, const std::string& text) {
    test::write_file(dir_ / rel, text);
    fs::last_write_time(dir_ / rel, fs::file_time_type::clock::now() + seconds(++bump_));
  }
  // Each call builds a new provider with nothing loaded yet. Tests keep one instance across get()
  // calls when they check reloading.
  ConfigProvider provider() { return ConfigProvider(config_, dir_ / "config.toml"); }

  // 12:00 in New York on 1 June 2027: inside the offline content's years, far from their end.
  const UtcInstant noon = sys_days{year{2027} / June / 1} + hours{16};
  test::TempFolder temp_;
  // Initialized from temp_, so it must stay declared after it.
  const fs::path dir_ = temp_.path();
  config::AppConfig config_;
  int bump_ = 0;
};

TEST_F(DatasetProviderTest, OverrideWinsEvenWhenEmptyThenDatasetThenConfiguration) {
  // An empty string in the override is a value of its own: it blanks the ticker instead of letting
  // "configured" through.
  put("content/days/2027-06-01.toml",
      "ticker_text = \"\"\nmispalelim_he = [\"ג\"]\nbottom_status_he = \"שיעור • אומרים תחנון\"\n");
  // The doubled backslashes reach TOML as \n escapes. The lesson lines and the date line are cut
  // away and the digit after "entry" is dropped, which leaves "The entry.".
  put("content/hayomyom/2027-06-01.toml",
      "hayom_yom_en = \"Torah lessons: a\\nTehillim: b\\n\\nTuesday 25 Iyar\\nThe entry1.\"\n");
  // The header's link text becomes the bold title and the details block follows it, closed by two
  // line breaks.
  put("content/day_raw_2026-2029/2027-06-01.html",
      "<div id=\"jewish_history\"><div class=\"link header\"><a>Event</a></div>"
      "<div id=\"JewishHistoryBody1\" class=\"details\"><p>Body</p></div></div><div class=\"break_floats\">");
  auto p = provider();
  DisplayData d = p.get(noon, "configured");
  EXPECT_EQ(d.ticker, "");
  EXPECT_EQ(d.mispalelim, std::vector<std::string>{"ג"});
  // Neither the override nor a dataset sets this field, so the configured text shows.
  EXPECT_EQ(d.daily_thought, "מחשבה מהתצורה");
  EXPECT_EQ(d.hayom_yom_en, "The entry.");
  EXPECT_EQ(d.jewish_history_html, "<b>Event</b><br><p>Body</p><br><br>");
  EXPECT_NE(d.status_line.find("שיעור"), std::string::npos) << d.status_line;
  // In the joined status line no further part may follow the tachanun one.
  EXPECT_EQ(d.status_line.find("תחנון • "), std::string::npos) << d.status_line;
}

TEST_F(DatasetProviderTest, WrongTypeFailsTheWholeFileWithOneWarning) {
  put("content/days/2027-06-01.toml", "ticker_text = \"override\"\ntehillim_he = 5\n");
  auto p = provider();
  testing::internal::CaptureStdout();
  DisplayData d;
  // Twelve calls one second apart include three due checks, at 0, 5 and 10 s; the broken file is
  // reported at the first only. Its valid ticker_text is discarded with the rest, so the caller's
  // text shows.
  for (int s = 0; s < 12; ++s) d = p.get(noon + seconds(s), "configured");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(d.ticker, "configured");
  std::size_t warnings = 0;
  for (auto at = out.find("failed parsing daily override"); at != std::string::npos;
       at = out.find("failed parsing daily override", at + 1)) {
    ++warnings;
  }
  EXPECT_EQ(warnings, 1u) << out;
}

TEST_F(DatasetProviderTest, ChangedFileSeenAtTheNextFiveSecondCheck) {
  put("content/days/2027-06-01.toml", "ticker_text = \"one\"\n");
  auto p = provider();
  EXPECT_EQ(p.get(noon, "cfg").ticker, "one");
  put("content/days/2027-06-01.toml", "ticker_text = \"two\"\n");
  EXPECT_EQ(p.get(noon + seconds(4), "cfg").ticker, "one");
  EXPECT_EQ(p.get(noon + seconds(5), "cfg").ticker, "two");
  fs::remove(dir_ / "content/days/2027-06-01.toml");
  // At 10 s the next check finds the file gone, and the stale override gives way to the caller's
  // text.
  EXPECT_EQ(p.get(noon + seconds(10), "cfg").ticker, "cfg");
}

TEST_F(DatasetProviderTest, CoverageNoticesStandInFrontOfTheTicker) {
  auto p = provider();
  // 17:00 UTC is 12:00 in New York in winter and 13:00 in June, so the local date is the one asked
  // for.
  const auto at_noon = [](year_month_day d) { return UtcInstant(sys_days{d}) + hours{17}; };
  EXPECT_EQ(p.get(at_noon(year{2026} / February / 11), "T").ticker, "Offline daily content starts on 2026-02-12 | T");
  EXPECT_EQ(p.get(at_noon(year{2027} / June / 1), "T").ticker, "T");
  // From 1 January to 11 February is 30 + 11 = 41 days. The notice is joined to the ticker by " |
  // "; with an empty ticker, as in the next check, the notice stands alone without the separator.
  EXPECT_EQ(p.get(at_noon(year{2029} / January / 1), "T").ticker,
            "Offline daily content expires in 41 days (2029-02-11) | T");
  EXPECT_EQ(p.get(at_noon(year{2029} / March / 1), "").ticker, "Offline daily content expired on 2029-02-11");
}

}  // namespace
}  // namespace kavlon::data
