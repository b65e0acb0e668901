#pragma once
// One per-day override file ("content/days/{date}.toml"): what the owner changes on that civil
// date. Every field is optional; a present one wins over the datasets and the configured
// content even when it is empty (an empty ticker_text blanks the ticker, an empty
// mispalelim_he empties the yahrzeit list).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace kavlon::data {

struct DayOverrides {
  std::optional<std::string> yom_chabad_he;  // accepted and type-checked, never shown
  std::optional<std::string> hayom_yom_he;
  std::optional<std::string> hayom_yom_en;
  std::optional<std::string> tehillim_he;
  std::optional<std::string> shiurei_limud_he;
  std::optional<std::string> jewish_history_he;
  std::optional<std::string> daily_thought_he;
  std::optional<std::string> laws_and_customs_he;
  std::optional<std::vector<std::string>> mispalelim_he;
  std::optional<std::string> ticker_text;
  std::optional<std::string> bottom_status_he;

  // UTF-8 check, TOML parse, mapping. Unknown keys are ignored; a value of the wrong type, a
  // key given twice, invalid TOML or invalid UTF-8 fails the whole file. The error text names
  // the position and reason.
  static Result<DayOverrides> from_toml_bytes(std::string_view bytes);

  bool operator==(const DayOverrides&) const = default;
};

}  // namespace kavlon::data
