#pragma once
// Small helpers shared by the provider tests.

#include <chrono>
#include <vector>

#include "data/display_data.h"

namespace kavlon::data::test_support {

inline UtcInstant utc(std::chrono::year_month_day d, std::chrono::nanoseconds tod) {
  return UtcInstant(std::chrono::sys_days(d)) + tod;
}

// Index of the highlighted row, or -1.
inline int highlighted(const std::vector<TimeLabel>& rows) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].highlight) return static_cast<int>(i);
  return -1;
}

}  // namespace kavlon::data::test_support
