#pragma once
// What the Home page says about the working copy, apart from its drawing.

#include <string>
#include <vector>

#include "config/app_config.h"

namespace kavlon::owner {

// "{s} Shacharis  |  {m} Mincha  |  {n} Maariv": the numbers of fixed times of each tefillah.
std::string compute_tefillah_counts(const config::AppConfig& c);

struct SummaryRow {
  std::string label;
  std::string value;
  bool operator==(const SummaryRow&) const = default;
};

// The settings summary's rows: Location, Language, Weather, Live panel, Payment panel.
std::vector<SummaryRow> compute_home_summary(const config::AppConfig& c);

}  // namespace kavlon::owner
