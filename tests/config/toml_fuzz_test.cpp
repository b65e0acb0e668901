// Mutated configuration texts: each one reads or gives an error text, never crashes (the test
// build runs under ASan and UBSan). A text that reads must also survive its own round trip.

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "config/app_config.h"

using namespace kavlon::config;

namespace {

std::string seed_text() {
  AppConfig c;
  c.timezone = "America/New_York";
  ServiceRule r;
  r.days = {ScheduleDay::friday, ScheduleDay::monday};
  c.services.rules = {r};
  c.branding.logo_image = "logo.png";
  c.payments.zelle.qr_image_data = "data:image/png;base64,AAAA";
  c.remote_management.board_token = "tok";
  c.content.mispalelim_he = {"א", "ב"};
  c.content.daily_thought_he = "two\nlines 'quoted' \\ \"x\"";
  return c.to_toml_pretty().value() +
         "extra = { a = [1, 2.5, \"s\", 1979-05-27T07:32:00Z], b = { c = true } }\n"
         "big = 18446744073709551615\n";
}

const std::string kTokens[] = {
    "[", "]", "[[", "]]", "{", "}", "=", ",", ".", "\"", "'", "\"\"\"", "'''", "\\", "\\u", "\\U0010FFFF",
    "\n", "\r\n", "\r", "\t", " ", "#", "-", "+", "_", "0", "1.", "e", "nan", "-nan", "inf", "true", "false",
    "18446744073709551615", "18446744073709551616", "9223372036854775808", "-9223372036854775809",
    "0." + std::string(140, '0') + "1", std::string(200, '9') + ".5", "1e400", "0x7F", "1979-05-27",
    "{ english = {} }", "[\"a\", \"b\"]", "[]", "{}", "board_token = ", "[remote_management]",
    "[[classes.items]]", "[ui.font]", "location = ", "\xFF", "\xC3", "\xD7\xA9", std::string("\0", 1), "\x7F"};

std::string mutate(std::string text, std::mt19937& rng) {
  const int steps = rng() % 4 == 0 ? 2 : 1;
  for (int s = 0; s < steps; ++s) {
    const std::size_t at = text.empty() ? 0 : rng() % text.size();
    switch (rng() % 6) {
      case 0:  // flip a byte
        if (!text.empty()) text[at] = static_cast<char>(rng());
        break;
      case 1:  // insert a token
        text.insert(at, kTokens[rng() % std::size(kTokens)]);
        break;
      case 2:  // delete a run
        text.erase(at, rng() % 12);
        break;
      case 3: {  // duplicate a line
        const std::size_t b = text.rfind('\n', at);
        const std::size_t start = b == std::string::npos ? 0 : b + 1;
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
        text.insert(start, line);
        break;
      }
      case 4: {  // move a chunk elsewhere
        const std::size_t len = rng() % 40;
        const std::string chunk = text.substr(at, len);
        text.erase(at, len);
        text.insert(text.empty() ? 0 : rng() % text.size(), chunk);
        break;
      }
      default:  // replace a value after an equals sign
        if (auto eq = text.find(" = ", at); eq != std::string::npos) {
          const std::size_t end = text.find('\n', eq);
          text.replace(eq + 3, end == std::string::npos ? std::string::npos : end - eq - 3,
                       kTokens[rng() % std::size(kTokens)]);
        }
    }
  }
  return text;
}

}  // namespace

TEST(TomlFuzz, MutatedTextsReadOrFailCleanly) {
  std::mt19937 rng(424242);
  const std::string base = seed_text();
  ASSERT_TRUE(AppConfig::from_toml_str(base).ok());
  int read = 0, failed = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3000; ++i) {
    const std::string text = mutate(base, rng);
    auto r = AppConfig::from_toml_bytes(text);
    if (!r.ok()) {
      ++failed;
      EXPECT_FALSE(r.error().empty());
      // The seed nests five levels: the bound may only meet a scan that lost its way.
      EXPECT_EQ(r.error().find("levels deep"), std::string::npos) << r.error() << "\n--- from ---\n" << text;
      continue;
    }
    ++read;
    const std::string once = r->to_toml().value();
    auto again = AppConfig::from_toml_str(once);
    ASSERT_TRUE(again.ok()) << again.error() << "\n--- from ---\n" << text;
    EXPECT_EQ(again->to_toml().value(), once);
  }
  // Both outcomes must be common, or the mutations test nothing.
  EXPECT_GT(read, 300);
  EXPECT_GT(failed, 300);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("fuzz: %d read, %d refused, %.1f s\n", read, failed, seconds);
}
