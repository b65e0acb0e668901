/*
 * Runs one table of texts through parse_time_of_day and checks each against the minutes since
 * midnight it must give, or against a refusal.
 */
#include "config/time_of_day.h"

#include <gtest/gtest.h>

namespace kavlon::config {
namespace {

TEST(TimeOfDay, ParsesTheStrictHourMinuteForm) {
  const std::pair<const char*, int> cases[] = {  // minutes since midnight, -1: refused
      {"06:30", 390},  {"6:30", 390},    {" 06:30 ", 390}, {"06:15 ", 375},
      {"23:59", 1439}, {"0:0", 0},       {"6: 30", 390},   {"6:3", 363},
      {"\xE2\x80\x83" "07:05\xC2\xA0", 425},  // em space before, no-break space after
      {"06 :30", -1},  {"24:00", -1},    {"12:60", -1},    {"0630", -1},
      {"06.30", -1},   {"06:30pm", -1},  {"06:30 am", -1}, {"", -1},
      {"   ", -1},     {"006:30", -1},   {"06:300", -1},   {"+6:30", -1},
      {"06:", -1},     {":30", -1},      {"06:30:00", -1},
  };
  for (auto [text, minutes] : cases) {
    SCOPED_TRACE(text);
    auto time = parse_time_of_day(text);
    if (minutes < 0) {
      EXPECT_FALSE(time);
    } else {
      // Leaves the test on a refusal, because the next line dereferences the result. For example,
      // "06:30" must give 6 * 60 + 30 = 390.
      ASSERT_TRUE(time);
      EXPECT_EQ(time->since_midnight(), std::chrono::minutes(minutes));
    }
  }
}

}  // namespace
}  // namespace kavlon::config
