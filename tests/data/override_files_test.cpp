/*
 * Reads small TOML texts as day overrides and as a Hayom Yom dataset. Both readers ignore unknown
 * keys, keep an absent key apart from an empty one, and refuse the whole file for a wrong type, a
 * repeated key or too deep nesting instead of returning the part that was readable.
 */
#include "data/override_files.h"

#include <gtest/gtest.h>

#include "data/hayomyom_dataset.h"

namespace kavlon::data {
namespace {

TEST(OverrideFiles, EveryKeyAndUnknownKeysIgnored) {
  auto r = DayOverrides::from_toml_bytes(R"(
yom_chabad_he = "x"
hayom_yom_he = "he"
hayom_yom_en = "en"
tehillim_he = "t"
shiurei_limud_he = "s"
jewish_history_he = "j"
daily_thought_he = "d"
laws_and_customs_he = "l"
mispalelim_he = ["a", "b"]
ticker_text = ""
bottom_status_he = "b"
misspelt_key = 5
[some_table]
k = 1
)");
  ASSERT_TRUE(r.ok()) << r.error();
  // The values follow the member order of DayOverrides, so a member added in the middle shifts
  // those after it. They differ from key to key, which exposes two keys stored in each other's
  // place.
  DayOverrides expected{"x", "he", "en", "t", "s", "j", "d", "l", std::vector<std::string>{"a", "b"}, "", "b"};
  EXPECT_EQ(*r, expected);
}

TEST(OverrideFiles, EmptyOrCommentOnlyHasNoKeys) {
  for (const char* text : {"", "# only a comment\n"}) {
    auto r = DayOverrides::from_toml_bytes(text);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, DayOverrides{});
  }
  auto empty_list = DayOverrides::from_toml_bytes("mispalelim_he = []");
  ASSERT_TRUE(empty_list.ok());
  // An empty list is a value that was set, not a missing key.
  EXPECT_EQ(empty_list->mispalelim_he, std::vector<std::string>{});
}

// The first row has a valid second line, which must not rescue the file. The last row holds a byte
// that is not UTF-8, which TOML requires.
TEST(OverrideFiles, WholeFileFails) {
  const char* cases[] = {
      "tehillim_he = 5\nticker_text = \"ok\"",
      "mispalelim_he = \"not a list\"",
      "mispalelim_he = [\"a\", 2]",
      "ticker_text = [\"a\"]",
      "yom_chabad_he = 1",
      "ticker_text = \"a\"\nticker_text = \"b\"",
      "ticker_text = \"unterminated",
      "ticker_text = \"\xFF\"",
  };
  for (const char* text : cases) {
    auto r = DayOverrides::from_toml_bytes(text);
    EXPECT_FALSE(r.ok()) << text;
    if (!r.ok()) {
      EXPECT_FALSE(r.error().empty());
    }
  }
  auto typed = DayOverrides::from_toml_bytes("tehillim_he = 5");
  ASSERT_FALSE(typed.ok());
  // The message must name both the key and the line, so that whoever edits the file can find the
  // mistake.
  EXPECT_NE(typed.error().find("tehillim_he"), std::string::npos) << typed.error();
  EXPECT_NE(typed.error().find("line 1"), std::string::npos) << typed.error();
}

TEST(OverrideFiles, DeepNestingIsRefusedWithItsPlace) {
  std::string text = "ticker_text = \"ok\"\nx";
  for (int i = 0; i < 30000; ++i) text += ".a";
  text += " = 1\n";
  // The x is the first level and each ".a" adds one in two columns, so the 100th "a" is level 101
  // and stands at column 1 + 2 * 100 = 201.
  const std::string expected = "keys, tables and arrays nest more than 100 levels deep at line 2, column 201";
  auto overrides = DayOverrides::from_toml_bytes(text);
  ASSERT_FALSE(overrides.ok());
  EXPECT_EQ(overrides.error(), expected);
  auto dataset = HayomYomDataset::from_toml_bytes(text);
  ASSERT_FALSE(dataset.ok());
  EXPECT_EQ(dataset.error(), expected);
}

TEST(HayomYomDatasetFile, KeysAndStrictness) {
  auto only_en = HayomYomDataset::from_toml_bytes("hayom_yom_en = \"E\"\nother = 1");
  ASSERT_TRUE(only_en.ok());
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ(*only_en, (HayomYomDataset{std::nullopt, "E"}));
  EXPECT_FALSE(HayomYomDataset::from_toml_bytes("hayom_yom_he = 1").ok());
  EXPECT_FALSE(HayomYomDataset::from_toml_bytes("hayom_yom_he = \"a\"\nhayom_yom_he = \"b\"").ok());
}

}  // namespace
}  // namespace kavlon::data
