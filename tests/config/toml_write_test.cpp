/*
 * Pins the exact TOML text that the writer produces, comparing default output with stored
 * reference documents and searching for fragments after a field is changed. The string and float
 * formatters are also called directly with tables of values. The compact expectation is derived
 * from the pretty reference, so editing that document affects both layouts' checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "config/app_config.h"
#include "config/toml_write.h"

using namespace kavlon::config;

namespace {

std::string read_data(const std::string& name) {
  std::ifstream in(std::string(KAVLON_TEST_DATA) + "/config/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string pretty(const AppConfig& c) { return c.to_toml_pretty().value(); }
std::string compact(const AppConfig& c) { return c.to_toml().value(); }

}  // namespace

TEST(TomlWrite, DefaultPrettyTextMatchesTheReferenceDocument) {
  const std::string text = pretty(AppConfig{});
  const std::string head = read_data("default_pretty_head.toml");
  // An unopened file reads as an empty string, and an empty head would match any text.
  ASSERT_FALSE(head.empty());
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text, read_data("default_pretty.toml"));
}

TEST(TomlWrite, CompactDiffersOnlyInArraysOfValues) {
  std::string expected = read_data("default_pretty.toml");
  const std::pair<std::string, std::string> joins[] = {
      {"shacharis = [\n    \"06:30\",\n    \"07:00\",\n    \"07:45\",\n]",
       "shacharis = [\"06:30\", \"07:00\", \"07:45\"]"},
      {"maariv = [\n    \"17:50\",\n    \"19:45\",\n    \"21:30\",\n]", "maariv = [\"17:50\", \"19:45\", \"21:30\"]"},
  };
  for (const auto& [from, to] : joins) {
    const auto at = expected.find(from);
    // replace throws when given npos, so a reference without this array has to stop the test here.
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, from.size(), to);
  }
  EXPECT_EQ(compact(AppConfig{}), expected);
}

TEST(TomlWrite, TimezoneLineFollowsTickerTextOnlyWhenSet) {
  AppConfig c;
  EXPECT_EQ(pretty(c).find("timezone"), std::string::npos);
  c.timezone = "America/New_York";
  EXPECT_NE(pretty(c).find("ticker_text = \"\"\ntimezone = \"America/New_York\"\n\n[external_display]"),
            std::string::npos);
  c.timezone = "";
  EXPECT_NE(pretty(c).find("\ntimezone = \"\"\n"), std::string::npos);
}

TEST(TomlWrite, RulesBecomeArrayOfTablesEntries) {
  AppConfig c;
  ServiceRule r1;
  r1.days = {ScheduleDay::friday};
  ServiceRule r2;
  r2.service = ServiceKind::maariv;
  r2.days = {ScheduleDay::sunday, ScheduleDay::monday};
  c.services.rules = {r1, r2};
  const std::string text = pretty(c);
  EXPECT_EQ(text.find("rules = []"), std::string::npos);
  // The fragment runs from the end of the preceding array to the class entries, which pins the
  // position too: in TOML, a plain key after [[services.rules]] would belong to that rule. One day
  // stays on a line even in the pretty layout; two are split, with a trailing comma.
  const std::string rule1 =
      "]\n\n[[services.rules]]\nenabled = true\nservice = \"mincha\"\nanchor = \"sunset\"\noffset_minutes = -15\n"
      "rounding = \"nearest\"\nrounding_minutes = 5\ndays = [\"friday\"]\n\n"
      "[[services.rules]]\nenabled = true\nservice = \"maariv\"\nanchor = \"sunset\"\noffset_minutes = -15\n"
      "rounding = \"nearest\"\nrounding_minutes = 5\ndays = [\n    \"sunday\",\n    \"monday\",\n]\n\n"
      "[[classes.items]]\n";
  EXPECT_NE(text.find(rule1), std::string::npos) << text;
  c.services.rules[0].days.clear();
  EXPECT_NE(pretty(c).find("rounding_minutes = 5\ndays = []\n"), std::string::npos);
  EXPECT_NE(compact(c).find("days = [\"sunday\", \"monday\"]\n"), std::string::npos);
}

TEST(TomlWrite, EmptyClassListKeepsClassesHeader) {
  AppConfig c;
  c.classes.items.clear();
  const std::string text = pretty(c);
  // An empty list has no [[classes.items]] entry to imply its parent table, so the empty array
  // needs a [classes] header of its own.
  EXPECT_NE(text.find("rules = []\n\n[classes]\nitems = []\n\n[ui]\n"), std::string::npos);
  EXPECT_EQ(text.find("[[classes.items]]"), std::string::npos);
  EXPECT_EQ(pretty(AppConfig{}).find("[classes]"), std::string::npos);
}

TEST(TomlWrite, StringFormCascade) {
  // An apostrophe rules out the single-quoted form, and a backslash beside it selects triple
  // apostrophes. TOML readers drop a newline right after an opening triple delimiter, so the
  // writer's extra one does not change the value. A carriage return is escaped, which excludes
  // both literal forms.
  struct Case {
    std::string value, written;
  } cases[] = {
      {"plain", "\"plain\""},
      {"", "\"\""},
      {"say \"hi\"", "'say \"hi\"'"},
      {"C:\\dir", "'C:\\dir'"},
      {"a\nb", "\"\"\"\na\nb\"\"\""},
      {"it's \"x\"", "\"\"\"it's \"x\"\"\"\""},
      {"it's C:\\", "'''it's C:\\'''"},
      {"it's\\\nnext", "'''\nit's\\\nnext'''"},
      {"cr\rhere", "\"cr\\rhere\""},
      {"tab\there", "\"tab\\there\""},
      {"bell\x07", "\"bell\\u0007\""},
      {"del\x7F", "\"del\\u007F\""},
      {"q\"'\\\r", "\"q\\\"'\\\\\\r\""},
      {"l1\r\nl2 \"\"\" '''", "\"\"\"\nl1\\r\nl2 \"\"\\\" '''\"\"\""},
      {"שיעור רמב\"ם", "'שיעור רמב\"ם'"},
  };
  for (const auto& c : cases) EXPECT_EQ(toml_string_value(c.value), c.written) << c.value;
}

// Whole numbers keep .0 because TOML would otherwise read them as integers.
TEST(TomlWrite, FloatForms) {
  struct Case {
    // Holds the result, not the input, because a shared double field would widen the float
    // arguments and 0.86f would no longer test float formatting.
    std::string got, want;
  } cases[] = {
      {toml_float_value(10.0), "10.0"},
      {toml_float_value(22.0f), "22.0"},
      {toml_float_value(0.5f), "0.5"},
      {toml_float_value(0.86f), "0.86"},
      {toml_float_value(-74.006), "-74.006"},
      {toml_float_value(0.0), "0.0"},
      {toml_float_value(-0.0), "-0.0"},
      {toml_float_value(1e21), "1000000000000000000000.0"},
      {toml_float_value(1.5e-7), "0.00000015"},
      {toml_float_value(std::numeric_limits<double>::infinity()), "inf"},
      {toml_float_value(-std::numeric_limits<float>::infinity()), "-inf"},
      {toml_float_value(std::nan("")), "nan"},
      {toml_float_value(-std::nan("")), "-nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(TomlWrite, UnsignedAboveSignedRange) {
  AppConfig c;
  c.config_revision = std::numeric_limits<std::uint64_t>::max();
  // rfind with start 0 can match only at the beginning, so this also requires config_revision to
  // be the first line.
  EXPECT_EQ(pretty(c).rfind("config_revision = 18446744073709551615\n", 0), 0u);
}
