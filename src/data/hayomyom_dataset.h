#pragma once
// The Hayom Yom dataset: one TOML file per civil date ("content/hayomyom/{date}.toml") with
// the day's Hebrew and English entries as copied from the source, and the choice of the texts
// the two Hayom Yom panels show (override, then dataset, then configured content, then
// cleaned; on Adar days of a 12-month year both the Adar I and the Adar II entries).

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "data/override_files.h"

namespace kavlon::data {

struct HayomYomDataset {
  std::optional<std::string> hayom_yom_he;
  std::optional<std::string> hayom_yom_en;

  // Same strictness as DayOverrides::from_toml_bytes.
  static Result<HayomYomDataset> from_toml_bytes(std::string_view bytes);

  bool operator==(const HayomYomDataset&) const = default;
};

// The pieces of a dual Adar entry; the English Adar I entry is the day's English text itself.
struct NonLeapAdarSections {
  std::string he_adar1;
  std::string he_adar2;
  std::string en_adar2;

  bool operator==(const NonLeapAdarSections&) const = default;
};

// Splits an uncleaned Hebrew source text holding both Adar entries: the Hebrew Adar I entry,
// an English weekday header naming Adar II, the English Adar II entry, credit lines, then a
// Hebrew "יום ..." header naming Adar II and the Hebrew Adar II entry. std::nullopt when the
// text does not have that shape.
std::optional<NonLeapAdarSections> parse_non_leap_adar_dual_sections(std::string_view he_source);

// The Hebrew Adar II header test: begins with "יום " and names "אדר שני" or "אדר ב".
bool is_he_adar2_header(std::string_view line);

struct HayomYomTexts {
  std::string he;
  std::string en;
  bool operator==(const HayomYomTexts&) const = default;
};

// The two panel texts for one day. `overrides` / `dataset` are the files loaded for today (or
// nullptr); `configured_he` / `configured_en` the content section's texts;
// `non_leap_adar` is true when today's Hebrew date lies in Adar of a 12-month year from 3764 on.
HayomYomTexts compute_hayom_yom_texts(const DayOverrides* overrides, const HayomYomDataset* dataset,
                                      std::string_view configured_he, std::string_view configured_en,
                                      bool non_leap_adar);

}  // namespace kavlon::data
