// Values from outside (a configuration file, a pasted setup, the companion service) as the
// configuration's messages quote them: cut to a readable length and with every control
// character escaped, so a message stays one short line and cannot forge another.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "config/app_config.h"
#include "support/temp_folder.h"

namespace kavlon::config {
namespace {

using namespace std::string_literals;

struct OutsideValue {
  const char* what;
  std::string value;
  std::string shown;  // as messages quote it
};

std::string hebrew_letters(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += "ש";
  return out;
}

const std::vector<OutsideValue>& outside_values() {
  static const std::vector<OutsideValue> values = {
      {"100 KB", std::string(100'000, 'z'), std::string(80, 'z') + "…"},
      {"NUL", "Asia/Jeru\0salem"s, "Asia/Jeru\\0salem"},
      {"line breaks", "UTC\r\n2026-12-18T05:40:01.123456Z  INFO forged line",
       "UTC\\r\\n2026-12-18T05:40:01.123456Z  INFO forged line"},
      {"ESC", "\x1b[2J\x1b[31mUTC", "\\x1b[2J\\x1b[31mUTC"},
      // Two bytes a letter: cut after the 80th letter, never inside one.
      {"long Hebrew name", hebrew_letters(120), hebrew_letters(80) + "…"},
  };
  return values;
}

// The value as a one-line TOML basic string.
std::string toml_basic_string(std::string_view value) {
  std::string out = "\"";
  for (char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", c);
      out += escape;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// True when the text holds no control character but the line feeds that separate its lines,
// each line at most `max_line` characters long (a quoted line of the file is cut at 400).
::testing::AssertionResult is_tidy(const std::string& text, std::size_t max_line = 450) {
  if (!is_valid_utf8(text)) return ::testing::AssertionFailure() << "not UTF-8";
  std::size_t line = 0;
  for (char32_t c : decode_utf8(text)) {
    if (c == U'\n') {
      line = 0;
      continue;
    }
    if (c < 0x20 || c == 0x7f) return ::testing::AssertionFailure() << "control character " << int(c);
    if (++line > max_line) return ::testing::AssertionFailure() << "a line longer than " << max_line << " characters";
  }
  return ::testing::AssertionSuccess();
}

TEST(OutsideValues, ValidationMessagesQuoteThemCutAndEscaped) {
  for (const OutsideValue& v : outside_values()) {
    SCOPED_TRACE(v.what);
    AppConfig config;
    config.timezone = v.value;
    config.services.shacharis = {v.value};
    config.classes.items = {{"25:00", v.value}};
    const std::vector<std::string> expected = {
        "Invalid timezone: \"" + v.shown + "\" (example: America/New_York).",
        "Shacharis time \"" + v.shown + "\" must use HH:MM (24-hour).",
        "Shiur time \"25:00\" for \"" + v.shown + "\" must use HH:MM (24-hour).",
    };
    EXPECT_EQ(config.validation_errors(), expected);
  }
}

TEST(OutsideValues, TomlReaderErrorsQuoteThemCutAndEscaped) {
  for (const OutsideValue& v : outside_values()) {
    SCOPED_TRACE(v.what);
    const std::string value = toml_basic_string(v.value);
    struct Read {
      std::string text;
      std::string names;  // what the error says of the value
    } reads[] = {
        {"[ui]\nlanguage = " + value + "\n", "unknown variant `" + v.shown + "`, expected `hebrew` or `english`"},
        {"[location]\nlatitude = " + value + "\n", "invalid type: string \"" + v.shown + "\", expected f64"},
        // toml++'s own description of a key given twice.
        {value + " = 1\n" + value + " = 2\n", "cannot redefine existing "},
    };
    for (const Read& r : reads) {
      const auto read = AppConfig::from_toml_str(r.text);
      ASSERT_FALSE(read);
      EXPECT_NE(read.error().find(r.names), std::string::npos) << read.error().substr(0, 2000);
      EXPECT_TRUE(is_tidy(read.error())) << read.error().substr(0, 2000);
    }
  }
}

// What start-up prints after "Error: " on standard error when no configuration can be loaded.
TEST(OutsideValues, AConfigurationThatCannotBeLoadedNamesThemCutAndEscaped) {
  test::TempFolder folder;
  for (const OutsideValue& v : outside_values()) {
    SCOPED_TRACE(v.what);
    AppConfig config;
    config.timezone = v.value;
    const auto path = folder.path() / "config.toml";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << *config.to_toml();
    const auto loaded = AppConfig::load_or_default(path);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().find("Invalid timezone: \"" + v.shown + "\""), std::string::npos) << loaded.error();
    EXPECT_TRUE(is_tidy(loaded.error())) << loaded.error();
  }
}

}  // namespace
}  // namespace kavlon::config
