/*
 * Compares Hebrew letter numbers with an independent list, then pins the punctuation and the
 * values beyond that list.
 */
#include "data/hebrew_numerals.h"

#include <gtest/gtest.h>

#include "hebrew_test_tables.h"

namespace kavlon::data {
namespace {

TEST(HebrewNumber, EveryNumberUpTo999MatchesTheReferenceSpelling) {
  const auto& reference = testing::reference_numbers();
  // A missing or shortened reference file would otherwise leave the loop with little or nothing to
  // compare.
  ASSERT_EQ(reference.size(), 999u);
  int mismatches = 0;
  for (const auto& [n, letters] : reference) {
    const auto ours = hebrew_number(static_cast<std::uint16_t>(n));
    if (ours != letters && ++mismatches <= 10) ADD_FAILURE() << n << ": expected " << letters << ", got " << ours;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(HebrewNumber, PunctuationAndTheDaysThatAvoidTheDivineName) {
  const std::pair<std::uint16_t, const char*> cases[] = {
      {1, "א\u05F3"},  {15, "ט\u05F4ו"}, {16, "ט\u05F4ז"},    {20, "כ\u05F3"},       {30, "ל\u05F3"},
      {40, "מ\u05F3"}, {90, "צ\u05F3"},  {786, "תשפ\u05F4ו"}, {800, "ת\u05F4ת"},     {1786, "תתתתקפ\u05F4ו"},
      {0, ""},
  };
  // Thousands are not cut off here: 1786 is four times 400, then 100, 80 and 6. Zero has no
  // letters.
  for (const auto& [n, text] : cases) EXPECT_EQ(hebrew_number(n), text) << n;
}

}  // namespace
}  // namespace kavlon::data
