/*
 * Loads the optional Hebrew and English Hayom Yom texts from TOML, then picks, cleans and, for
 * Adar of a 12-month year, doubles them for display. Each language finds its source separately, so
 * a Hebrew override can stand beside English from the dataset. The dual split must see the
 * uncleaned Hebrew source, because it cuts at header and credit lines that cleaning removes; each
 * piece is cleaned afterwards. If the split fails, the ordinary cleaned texts are the result.
 */
#include "data/hayomyom_dataset.h"

#include <vector>

#include "base/white_space.h"
#include "data/dataset_text.h"
#include "data/dataset_toml.h"
#include "data/hayomyom_clean.h"

namespace kavlon::data {

Result<HayomYomDataset> HayomYomDataset::from_toml_bytes(std::string_view bytes) {
  auto doc = toml_read::parse_document(bytes);
  if (!doc) return make_error(doc.error());
  HayomYomDataset out;
  // A failed read of either key fails the whole file, so a dataset with one text never hides an
  // error in the other.
  auto he = toml_read::optional_text(*doc, "hayom_yom_he");
  if (!he) return make_error(he.error());
  auto en = toml_read::optional_text(*doc, "hayom_yom_en");
  if (!en) return make_error(en.error());
  out.hayom_yom_he = std::move(*he);
  out.hayom_yom_en = std::move(*en);
  return out;
}

bool is_he_adar2_header(std::string_view line) {
  if (!line_starts_with(line, "יום ")) return false;
  return line.find("אדר שני") != std::string_view::npos || line.find("אדר ב") != std::string_view::npos;
}

namespace {

bool is_en_adar2_header(std::string_view line) {
  static constexpr std::string_view kDays[] = {"Sunday ",   "Monday ", "Tuesday ", "Wednesday ",
                                               "Thursday ", "Friday ", "Saturday ", "Shabbat "};
  std::string_view t = trim_white_space_start(line);
  bool day = false;
  // The space after each day name makes it match as a whole word only.
  for (auto d : kDays) day = day || t.starts_with(d);
  if (!day) return false;
  for (std::string_view name : {"Adar Sheini", "Adar Sheni", "Adar II"}) {
    if (line.find(name) != std::string_view::npos) return true;
  }
  return false;
}

bool is_section_end(std::string_view line) {
  std::string_view t = trim_white_space_start(line);
  // The footnotes heading must be all that is left of the line, while the credit and Hebrew header
  // need only begin it.
  return t == "FOOTNOTES" || t.starts_with("Compiled and arranged by") || t.starts_with("יום ");
}

}  // namespace

std::optional<NonLeapAdarSections> parse_non_leap_adar_dual_sections(std::string_view he_source) {
  auto lines = split_lines(he_source);
  std::optional<std::size_t> k;
  for (std::size_t i = 0; i < lines.size() && !k; ++i) {
    if (is_en_adar2_header(lines[i])) k = i;
  }
  if (!k) return std::nullopt;
  std::optional<std::size_t> h;
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (is_he_adar2_header(lines[i])) {
      h = i;
      break;
    }
  }
  if (!h || *k == 0 || *h <= *k) return std::nullopt;

  NonLeapAdarSections out;
  out.he_adar1 = std::string(trim_white_space(join_lines(lines, 0, *k)));
  if (out.he_adar1.empty()) return std::nullopt;

  if (*k + 1 >= lines.size() || is_section_end(lines[*k + 1])) return std::nullopt;
  std::size_t e = *h;
  for (std::size_t i = *k + 2; i < *h; ++i) {
    if (is_section_end(lines[i])) {
      e = i;
      break;
    }
  }
  if (*h + 1 >= lines.size()) return std::nullopt;
  out.en_adar2 = std::string(trim_white_space(join_lines(lines, *k + 1, e)));
  out.he_adar2 = std::string(trim_white_space(join_lines(lines, *h + 1)));
  if (out.en_adar2.empty() || out.he_adar2.empty()) return std::nullopt;
  return out;
}

HayomYomTexts compute_hayom_yom_texts(const DayOverrides* overrides, const HayomYomDataset* dataset,
                                      std::string_view configured_he, std::string_view configured_en,
                                      bool non_leap_adar) {
  // These views borrow from the arguments; the returned strings are separate copies made by the
  // cleaning. Below, presence decides and not content, so an empty dataset text still hides the
  // configured one.
  std::string_view he_source = configured_he;
  std::string_view en_source = configured_en;
  if (overrides && overrides->hayom_yom_he) {
    he_source = *overrides->hayom_yom_he;
  } else if (dataset && dataset->hayom_yom_he) {
    he_source = *dataset->hayom_yom_he;
  }
  if (overrides && overrides->hayom_yom_en) {
    en_source = *overrides->hayom_yom_en;
  } else if (dataset && dataset->hayom_yom_en) {
    en_source = *dataset->hayom_yom_en;
  }

  HayomYomTexts out{strip_hayom_yom_preamble_he(he_source), strip_hayom_yom_preamble_en(en_source)};
  if (!non_leap_adar) return out;
  auto dual = parse_non_leap_adar_dual_sections(he_source);
  if (!dual) return out;

  std::string h1 = strip_hayom_yom_preamble_he(dual->he_adar1);
  std::string h2 = strip_hayom_yom_preamble_he(dual->he_adar2);
  // Each language is doubled separately: if either Hebrew piece is empty after cleaning, the
  // Hebrew stays single even when the English is doubled.
  if (!h1.empty() && !h2.empty()) out.he = "אדר א׳:\n" + h1 + "\n\nאדר ב׳:\n" + h2;
  // E1 is the ordinary cleaned English text.
  std::string e2 = strip_hayom_yom_preamble_en(dual->en_adar2);
  if (!out.en.empty() && !e2.empty()) out.en = "Adar I:\n" + out.en + "\n\nAdar II:\n" + e2;
  return out;
}

}  // namespace kavlon::data
