/*
 * Follows the day's Hayom Yom texts from their sources to the cleaned result. Each language is
 * looked up separately, first in the overrides, then in the dataset, then in the configured
 * content, and the text found is cleaned. When the last argument is true, a Hebrew dataset text
 * that also holds the Adar II entry is split, and both entries are shown under their own headings.
 * The first tests depend on the wording of the fixture for 2026-03-01, so the constants and that
 * file must change together.
 */
#include "data/hayomyom_dataset.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kavlon::data {
namespace {

// A parse error is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value; the empty dataset then lets the calling test run on and fail by itself.
HayomYomDataset load_fixture() {
  std::ifstream in(std::string(KAVLON_TEST_DATA) + "/datasets/hayomyom/2026-03-01.toml", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  auto r = HayomYomDataset::from_toml_bytes(ss.str());
  EXPECT_TRUE(r.ok()) << r.error();
  return r.ok() ? *r : HayomYomDataset{};
}

const std::string kHeAdar1 = "כתב אדמו\"ר הזקן בתניא.";
const std::string kHeAdar2 = "אדם צריך להיות בשמחה תמיד.";
// The footnotes cut keeps the line break before the heading.
const std::string kEnAdar1 = "A Jew must be joyful. The Alter Rebbe said so.\n";
const std::string kEnAdar2 = "The Alter Rebbe writes in Tanya.\nOne must always rejoice.";

// The configured texts must not show up, as the dataset has both languages. The first English
// entry ends in a line break of its own, so two blank lines stand before "Adar II:", against one
// in the Hebrew.
TEST(HayomYomDataset, DualAdarDayShowsBothEntries) {
  HayomYomDataset ds = load_fixture();
  auto texts = compute_hayom_yom_texts(nullptr, &ds, "conf he", "conf en", true);
  EXPECT_EQ(texts.he, "אדר א׳:\n" + kHeAdar1 + "\n\nאדר ב׳:\n" + kHeAdar2);
  EXPECT_EQ(texts.en, "Adar I:\n" + kEnAdar1 + "\n\nAdar II:\n" + kEnAdar2);
}

TEST(HayomYomDataset, OutsideNonLeapAdarOnlyCleaned) {
  HayomYomDataset ds = load_fixture();
  auto texts = compute_hayom_yom_texts(nullptr, &ds, "", "", false);
  // The text from the last "יום " line on is the most Hebrew part, so the rest is a lead-in.
  EXPECT_EQ(texts.he, "יום ראשון י\"ב אדר שני\n" + kHeAdar2);
  EXPECT_EQ(texts.en, kEnAdar1);
}

// A key that is present but empty still counts as a source, so "conf en" is not used and no Adar
// headings are put around an empty English text. The Hebrew split does not depend on the English
// key.
TEST(HayomYomDataset, DualWithEmptyEnglishKeepsOrdinaryEnglish) {
  HayomYomDataset ds = load_fixture();
  ds.hayom_yom_en = "";
  auto texts = compute_hayom_yom_texts(nullptr, &ds, "", "conf en", true);
  EXPECT_EQ(texts.en, "");
  EXPECT_EQ(texts.he, "אדר א׳:\n" + kHeAdar1 + "\n\nאדר ב׳:\n" + kHeAdar2);
}

// A split needs five parts in this order: Hebrew text, English Adar II header, English text,
// Hebrew Adar II header, Hebrew text. If one is missing or out of place, the result is nullopt.
// The sections are listed as first Hebrew, second Hebrew, second English.
TEST(HayomYomDataset, DualSectionShapes) {
  const std::string he1 = "טקסט ראשון";
  const std::string en_header = "Monday 13 Adar II 5787";
  const std::string he_header = "יום שני י\"ג אדר ב";
  struct Case {
    const char* name;
    std::string text;
    std::optional<NonLeapAdarSections> expected;
  };
  const Case cases[] = {
      {"shabbat header and no credit line",
       he1 + "\nShabbat 13 Adar Sheni\nEnglish two\n" + he_header + "\nטקסט שני",
       NonLeapAdarSections{he1, "טקסט שני", "English two"}},
      {"English header first line", en_header + "\nEnglish\n" + he_header + "\nטקסט", std::nullopt},
      {"credit line right after English header",
       he1 + "\n" + en_header + "\nCompiled and arranged by X\n" + he_header + "\nטקסט", std::nullopt},
      {"FOOTNOTES right after English header", he1 + "\n" + en_header + "\n  FOOTNOTES\n" + he_header + "\nטקסט",
       std::nullopt},
      {"Hebrew day line right after English header", he1 + "\n" + en_header + "\n" + he_header + "\nטקסט", std::nullopt},
      {"Hebrew header last line", he1 + "\n" + en_header + "\nEnglish\n" + he_header, std::nullopt},
      {"Hebrew header before English header", he_header + "\nא\n" + en_header + "\nEnglish", std::nullopt},
      {"English header without Adar II", he1 + "\nMonday 13 Adar 5786\nEnglish\n" + he_header + "\nטקסט", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_non_leap_adar_dual_sections(c.text), c.expected) << c.name;
  // Leading spaces are allowed, but the line must begin with the word for day itself, not with a
  // prefixed form of it.
  EXPECT_TRUE(is_he_adar2_header("  יום ד' אדר שני"));
  EXPECT_FALSE(is_he_adar2_header("ביום אדר שני"));
}

TEST(HayomYomDataset, SourcePrecedence) {
  HayomYomDataset ds{"דס", std::nullopt};
  DayOverrides ov;
  ov.hayom_yom_en = "";
  // Override key present (even empty) wins; dataset next; configured content last.
  auto texts = compute_hayom_yom_texts(&ov, &ds, "conf he", "conf en", false);
  EXPECT_EQ(texts.he, "דס");
  EXPECT_EQ(texts.en, "");
  ov.hayom_yom_he = "עקיפה";
  EXPECT_EQ(compute_hayom_yom_texts(&ov, &ds, "conf he", "conf en", false).he, "עקיפה");
  // The dataset has no English key here, so the lookup falls through to the configured text.
  EXPECT_EQ(compute_hayom_yom_texts(nullptr, &ds, "conf he", "conf en", false).en, "conf en");
  // An override is cleaned like any other source.
  ov.hayom_yom_en = "Torah lessons: a\nTehillim: b\nBody1.";
  // The two schedule lines go as a preamble, then the 1 before the full stop goes as a footnote
  // number.
  EXPECT_EQ(compute_hayom_yom_texts(&ov, nullptr, "", "", false).en, "Body.");
}

}  // namespace
}  // namespace kavlon::data
