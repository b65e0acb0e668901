/*
 * Turns the bytes of one day file into a DayOverrides: a table pairs each text key with the member
 * that receives it, one loop reads them all, and the first error ends the mapping, so no
 * half-filled result gets out.
 */
#include "data/override_files.h"

#include "data/dataset_toml.h"

namespace kavlon::data {

Result<DayOverrides> DayOverrides::from_toml_bytes(std::string_view bytes) {
  auto doc = toml_read::parse_document(bytes);
  if (!doc) return make_error(doc.error());
  DayOverrides out;
  struct TextKey {
    std::string_view key;
    std::optional<std::string> DayOverrides::*field;
  };
  // A new text field needs its row here, or its key would be passed over like an unknown one.
  // mispalelim_he holds a list and is read separately below.
  const TextKey text_keys[] = {
      {"yom_chabad_he", &DayOverrides::yom_chabad_he},
      {"hayom_yom_he", &DayOverrides::hayom_yom_he},
      {"hayom_yom_en", &DayOverrides::hayom_yom_en},
      {"tehillim_he", &DayOverrides::tehillim_he},
      {"shiurei_limud_he", &DayOverrides::shiurei_limud_he},
      {"jewish_history_he", &DayOverrides::jewish_history_he},
      {"daily_thought_he", &DayOverrides::daily_thought_he},
      {"laws_and_customs_he", &DayOverrides::laws_and_customs_he},
      {"ticker_text", &DayOverrides::ticker_text},
      {"bottom_status_he", &DayOverrides::bottom_status_he},
  };
  for (const auto& k : text_keys) {
    auto v = toml_read::optional_text(*doc, k.key);
    if (!v) return make_error(v.error());
    out.*k.field = std::move(*v);
  }
  auto names = toml_read::optional_text_list(*doc, "mispalelim_he");
  if (!names) return make_error(names.error());
  out.mispalelim_he = std::move(*names);
  return out;
}

}  // namespace kavlon::data
