/*
 * Turns a configuration into the short texts of the home page: a line of counts, and label and
 * value rows for its table. The results are built afresh from the argument and nothing is kept
 * between calls.
 */
#include "app/owner_center/pages/home_summary.h"

#include "app/owner_center/pages/look_names.h"

namespace kavlon::owner {

namespace {

std::string_view enabled(bool on) { return on ? "Enabled" : "Disabled"; }

std::string_view panel_name(config::PaymentReplacePanel p) {
  using P = config::PaymentReplacePanel;
  // There is no default case, so compilers that warn about unhandled enumerators can point to a
  // newly added panel. A value outside the cases gives an empty name.
  switch (p) {
    case P::jewish_history: return "Jewish History";
    case P::hayom_yom_hebrew: return "Hayom Yom (Hebrew)";
    case P::hayom_yom_english: return "Hayom Yom (English)";
    case P::tehillim: return "Tehillim";
    case P::daily_study: return "Daily Study";
    case P::mispalelim: return "Yahrzeits";
  }
  return "";
}

}  // namespace

std::string compute_tefillah_counts(const config::AppConfig& c) {
  return std::to_string(c.services.shacharis.size()) + " Shacharis  |  " + std::to_string(c.services.mincha.size()) +
         " Mincha  |  " + std::to_string(c.services.maariv.size()) + " Maariv";
}

std::vector<SummaryRow> compute_home_summary(const config::AppConfig& c) {
  // The order here is the order of the table's rows. The replaced panel is named only while
  // payments are on.
  return {
      {"Location", c.location.name},
      {"Language", std::string(language_name(c.ui.language))},
      {"Weather", std::string(enabled(c.weather.enabled))},
      {"Live panel", std::string(enabled(c.experimental.web_embed_enabled))},
      {"Payment panel",
       c.payments.enabled ? "Enabled, replacing " + std::string(panel_name(c.payments.replace)) : "Disabled"},
  };
}

}  // namespace kavlon::owner
